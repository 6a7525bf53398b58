/*
 * Finds a level's milestones in its list of pads and turns a report with its replays into JSON.
 * ToJson writes what the run shares, then has AddLevel fill in the first level and, in a section
 * of its own, each replay. The ordered JSON type keeps keys as inserted, so the order of the
 * assignments is the order in the file.
 */
#include "app/autoplay/pacing_report.h"

#include <algorithm>
#include <cmath>

namespace app::autoplay {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kLineNames[] = {"wool", "silk", "cotton"};

// The earliest payment among pads of `type`, or of any type when it is empty. The whole list is
// searched because pads stand in the order they were noticed, not paid: payments at 90 and 40 give
// 40.
std::optional<double> FirstPaid(const std::vector<PacingReport::Pad>& pads, std::optional<game::TriggerType> type) {
  std::optional<double> first;
  for (const PacingReport::Pad& pad : pads) {
    if (!pad.paid || (type && pad.type != *type)) continue;
    if (!first || *pad.paid < *first) first = pad.paid;
  }
  return first;
}

// Times to the tenth of a second: the report is read by people and diffed between runs.
Json Seconds(std::optional<double> t) {
  // A time that never came, such as that of an unpaid pad, is written as null rather than 0.
  if (!t) return nullptr;
  return std::round(*t * 10.0) / 10.0;
}

}  // namespace

std::optional<double> PacingReport::FirstPad() const {
  return FirstPaid(pads, std::nullopt);
}

// This is when a worker pad was first paid, not when a worker was first seen; that time is the
// worker's `hired`.
std::optional<double> PacingReport::FirstWorker() const {
  return FirstPaid(pads, game::TriggerType::worker);
}

std::optional<double> PacingReport::NextLevel() const {
  return FirstPaid(pads, game::TriggerType::nextLevel);
}

namespace {

void AddLevel(Json& out, const PacingReport& r) {
  out["gameSeconds"] = Seconds(r.seconds);
  out["stop"] = r.stop;
  out["milestones"] = {{"firstPad", Seconds(r.FirstPad())},
                       {"firstWorker", Seconds(r.FirstWorker())},
                       {"nextLevelPad", Seconds(r.NextLevel())}};

  Json pads = Json::array();
  // Sorting pointers leaves the report untouched, and the stable sort keeps pads offered at the
  // same time in recorded order.
  std::vector<const PacingReport::Pad*> byOffer;
  for (const auto& pad : r.pads) byOffer.push_back(&pad);
  std::stable_sort(byOffer.begin(), byOffer.end(), [](auto* a, auto* b) { return a->offered < b->offered; });
  for (const auto* pad : byOffer) {
    pads.push_back({{"type", game::TriggerTypeName(pad->type)},
                    {"num", pad->num},
                    {"price", pad->price},
                    {"offered", Seconds(pad->offered)},
                    {"paid", Seconds(pad->paid)}});
  }
  out["pads"] = std::move(pads);

  Json coins = Json::array();
  for (const auto& [t, wallet] : r.coins) coins.push_back({Seconds(t), wallet});
  out["coins"] = std::move(coins);

  out["customersServed"] = r.customersServed;
  Json made;
  for (int line = 0; line < 3; ++line) {
    Json kinds;
    int total = 0;
    for (int stage = 0; stage < 3; ++stage) {
      const int kind = line * 3 + stage;
      kinds[std::string(game::ItemTypeName(static_cast<game::ItemType>(kind)))] = r.itemsMade[kind];
      total += r.itemsMade[kind];
    }
    kinds["total"] = total;
    made[kLineNames[line]] = std::move(kinds);
  }
  out["itemsMade"] = std::move(made);
  out["thieves"] = {{"caught", r.thievesCaught}, {"escaped", r.thievesEscaped}};

  Json tasks;
  for (int t = 0; t < kTaskCount; ++t) tasks[std::string(TaskName(static_cast<Task>(t)))] = Seconds(r.playerTasks[t]);
  Json workers = Json::array();
  for (const auto& w : r.workers) {
    workers.push_back({{"name", w.name},
                       {"kind", w.shelfWorker ? "shelf" : "maker"},
                       {"hired", Seconds(w.hired)},
                       {"idleSeconds", Seconds(w.idle)}});
  }
  out["idle"] = {{"playerSeconds", Seconds(r.PlayerIdle())}, {"workers", std::move(workers)}};
  out["playerTasks"] = std::move(tasks);
}

}  // namespace

Json ToJson(const PacingReport& r) {
  Json out;
  out["level"] = r.level;
  out["seed"] = r.seed;
  out["economy"] = r.economy;
  AddLevel(out, r);
  Json replays = Json::array();
  // Replay sections leave out level, seed and economy, which stand once at the top. With no
  // replays the array is written empty.
  for (const PacingReport& replay : r.replays) {
    Json section;
    section["loadedAt"] = Seconds(replay.loadedAt);
    AddLevel(section, replay);
    replays.push_back(std::move(section));
  }
  out["replays"] = std::move(replays);
  return out;
}

}  // namespace app::autoplay
