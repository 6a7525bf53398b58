/*
 * Converts between a JSON text and the game's economy. Reading starts from the default economy and
 * overwrites only what the text names; each object is walked by one shared function that calls a
 * handler per key and refuses unknown ones. The first problem stops the reading, and the caller
 * then gets its message together with an untouched default economy. Writing goes the other way and
 * lists only what differs from the defaults. Both directions use the same table of price lists, so
 * their keys agree.
 */
#include "app/economy_file.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/platform/log.h"
#include "game/core/save_records.h"
#include "game/production/item_type.h"

namespace app {

using Json = nlohmann::ordered_json;

namespace {

// The price members in the save record's order.
struct PriceList {
  const char* name;
  // A pointer to member, so that one loop can read, compare or write any of the lists.
  std::vector<int> game::PadPrices::*member;
};
// A list added here is both read and written without further code. The names are the keys users
// write in their files, so renaming one makes existing files fail with an unknown key.
constexpr PriceList kPriceLists[] = {
    {"cashierDesk", &game::PadPrices::cashierDesk}, {"itemDesk", &game::PadPrices::itemDesk},
    {"spawner", &game::PadPrices::spawner},         {"makerDesk", &game::PadPrices::makerDesk},
    {"playerLevel", &game::PadPrices::playerLevel}, {"worker", &game::PadPrices::worker},
    {"workerLevel1", &game::PadPrices::workerLevel1}, {"workerLevel3", &game::PadPrices::workerLevel3},
};
// Kept out of the table because it is a single price and not a list.
constexpr const char* kNextLevel = "nextLevel";

constexpr int kMaxGoodPrice = 1000;
constexpr int kMaxSpawnFrames = 100000;
constexpr int kMaxCustomers = 60;
// The error text for workerSpeed spells this limit out as 100, so the two have to change together.
constexpr double kMaxWorkerSpeed = 100.0;
constexpr int kMaxStartMoney = 1000;

// The value goes back to JSON text first, so a string appears in its quotes and "5" can be told
// from 5.
std::string Shown(const Json& value) {
  return engine::Printable(value.dump());
}

// A whole number within [low, high]; otherwise the error names `where`.
bool WholeNumber(const Json& value, const std::string& where, int low, int high, int& out, std::string& error) {
  // A float without a fraction counts as whole: 3.0 passes, while 3.5 and the string "3" do not.
  if (value.is_number_integer() || (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>())) {
    // The range is tested on the double, before the cast, so a number too large for an int, such
    // as 10000000000, is refused and not converted. `out` is written only on success.
    const double v = value.get<double>();
    if (v >= low && v <= high) {
      out = static_cast<int>(v);
      return true;
    }
  }
  error = where + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
          Shown(value);
  return false;
}

// Walks the members of an object, each handled by name; an unknown one is an error.
bool Members(const Json& object, const std::string& where,
             const std::function<bool(const std::string&, const Json&, bool&)>& each, std::string& error) {
  // An empty `where` stands for the top level, which has no key of its own to show in a message.
  if (!object.is_object()) {
    error = (where.empty() ? std::string("the economy") : where) + " needs an object, not " + Shown(object);
    return false;
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    // A handler answers in two ways: false means it failed and has set the error, while true with
    // `known` still false means the key is not its own. The order of the two tests matters, as the
    // second would replace the handler's message with its own.
    if (!each(it.key(), it.value(), known)) return false;
    if (!known) {
      error = "unknown key '" + engine::Printable(where.empty() ? it.key() : where + "." + it.key()) + "'";
      return false;
    }
  }
  return true;
}

// Prices are written as they are read, so a failure halfway leaves the earlier ones changed.
// ParseEconomy makes up for that by throwing the whole economy away.
bool ReadPrices(const Json& prices, game::PadPrices& out, std::string& error) {
  return Members(
      prices, "prices",
      [&](const std::string& key, const Json& value, bool& known) {
        const std::string where = "prices." + key;
        if (key == kNextLevel) {
          known = true;
          return WholeNumber(value, where, 0, game::NormalData::kMaxPrice, out.nextLevel, error);
        }
        for (const PriceList& list : kPriceLists) {
          if (key != list.name) continue;
          known = true;
          // Already holds the default prices, and its length is the number of pads. Only entries
          // are replaced; the length stays.
          std::vector<int>& pads = out.*list.member;
          if (!value.is_array()) {
            error = where + " needs an array of prices, not " + Shown(value);
            return false;
          }
          // Fewer prices than pads are fine: with four pads, [10, 20] changes the first two and
          // leaves the others at their defaults.
          if (value.size() > pads.size()) {
            error = where + " has " + std::to_string(value.size()) + " prices; the level has " +
                    std::to_string(pads.size()) + " " + key + " pads";
            return false;
          }
          for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i].is_null()) continue;  // keeps that pad's price
            if (!WholeNumber(value[i], where + "[" + std::to_string(i) + "]", 0, game::NormalData::kMaxPrice, pads[i],
                             error)) {
              return false;
            }
          }
          return true;
        }
        // No list matched; `known` is still false, so Members reports the key.
        return true;
      },
      error);
}

// The accepted keys come from ItemTypeName, and the type's number is the index into goodPrice, so
// there is no separate list of goods to keep up here.
bool ReadGoodPrices(const Json& goods, game::Economy& out, std::string& error) {
  return Members(
      goods, "goodPrice",
      [&](const std::string& key, const Json& value, bool& known) {
        for (int kind = 0; kind < game::kItemTypeCount; ++kind) {
          if (key != game::ItemTypeName(static_cast<game::ItemType>(kind))) continue;
          known = true;
          return WholeNumber(value, "goodPrice." + key, 0, kMaxGoodPrice,
                             out.goodPrice[static_cast<std::size_t>(kind)], error);
        }
        return true;
      },
      error);
}

bool ReadCustomers(const Json& customers, game::Economy& out, std::string& error) {
  return Members(
      customers, "customers",
      [&](const std::string& key, const Json& value, bool& known) {
        if (key == "spawnFrames") {
          known = true;
          return WholeNumber(value, "customers.spawnFrames", 0, kMaxSpawnFrames, out.customerSpawnFrames, error);
        }
        if (key == "max") {
          known = true;
          // The lower bound is 1 here, whereas spawnFrames may be 0.
          return WholeNumber(value, "customers.max", 1, kMaxCustomers, out.customerMax, error);
        }
        return true;
      },
      error);
}

}  // namespace

EconomyParse ParseEconomy(const std::string& text) {
  EconomyParse result;
  // The false turns exceptions off: malformed text comes back as a discarded value, which is
  // tested next.
  Json file = Json::parse(text, nullptr, false);
  if (file.is_discarded()) {
    result.error = "not JSON";
    return result;
  }
  // Both references point into the result, so the handlers fill it in place.
  game::Economy& e = result.economy;
  std::string& error = result.error;
  // The returned bool can be ignored because every failure sets the error, which is tested
  // afterwards.
  Members(
      file, "",
      [&](const std::string& key, const Json& value, bool& known) {
        // Assumed known here and taken back at the end, the reverse of the nested readers; a new
        // key needs only its own line in between.
        known = true;
        if (key == "prices") return ReadPrices(value, e.prices, error);
        if (key == "goodPrice") return ReadGoodPrices(value, e, error);
        if (key == "customers") return ReadCustomers(value, e, error);
        if (key == "startMoney") return WholeNumber(value, "startMoney", 0, kMaxStartMoney, e.startMoney, error);
        if (key == "workerSpeed") {
          // The type is tested first, as get<double>() throws on a value such as a string. Zero is
          // excluded, unlike in the price ranges.
          if (value.is_number() && value.get<double>() > 0.0 && value.get<double>() <= kMaxWorkerSpeed) {
            e.workerSpeed = value.get<float>();
            return true;
          }
          error = "workerSpeed needs a number above 0 and at most 100, not " + Shown(value);
          return false;
        }
        known = false;
        return true;
      },
      error);
  if (!error.empty()) result.economy = game::Economy{};
  return result;
}

// An economy equal to the defaults gives an empty object, as a group is added only when something
// in it differs.
Json EconomyChanges(const game::Economy& economy) {
  const game::Economy defaults;
  Json out = Json::object();
  Json prices = Json::object();
  for (const PriceList& list : kPriceLists) {
    // One differing price writes the whole list, so the position of each entry still tells its
    // pad.
    if (economy.prices.*list.member != defaults.prices.*list.member) prices[list.name] = economy.prices.*list.member;
  }
  if (economy.prices.nextLevel != defaults.prices.nextLevel) prices[kNextLevel] = economy.prices.nextLevel;
  if (!prices.empty()) out["prices"] = std::move(prices);
  Json goods = Json::object();
  for (int kind = 0; kind < game::kItemTypeCount; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    if (economy.goodPrice[k] != defaults.goodPrice[k]) {
      goods[std::string(game::ItemTypeName(static_cast<game::ItemType>(kind)))] = economy.goodPrice[k];
    }
  }
  if (!goods.empty()) out["goodPrice"] = std::move(goods);
  Json customers = Json::object();
  if (economy.customerSpawnFrames != defaults.customerSpawnFrames) customers["spawnFrames"] = economy.customerSpawnFrames;
  if (economy.customerMax != defaults.customerMax) customers["max"] = economy.customerMax;
  if (!customers.empty()) out["customers"] = std::move(customers);
  // An exact comparison is enough: a value nobody set is the default itself, and a file that
  // repeats the default does not count as a change.
  if (economy.workerSpeed != defaults.workerSpeed) out["workerSpeed"] = economy.workerSpeed;
  if (economy.startMoney != defaults.startMoney) out["startMoney"] = economy.startMoney;
  return out;
}

}  // namespace app
