/*
 * Parses JSON text and converts single values to C++ types, turning bad input into a false result
 * with a readable reason in `why`. Parse measures the nesting before nlohmann sees the text, and
 * can list repeated top-level keys on the way. The Read overloads check type and range before they
 * assign `out`, so a refused value leaves the caller's old one in place. ShortestDouble works in
 * the other direction, from a float to a double with a short decimal form.
 */
#include "engine/store/json_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/compat/charconv.h"

namespace engine::json_values {

namespace {
// Deepest nesting of arrays and objects, counted without parsing (strings skipped).
std::size_t NestingDepth(std::string_view text) {
  // Counts brackets without pairing their kinds, since malformed text is left to the parser.
  // `[{"a":[1]}]` gives 3, and `{"a":"[["}` gives 1.
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Reached only above zero: a stray closing bracket must not wrap the unsigned count.
      --depth;
    }
  }
  return deepest;
}
}  // namespace

bool Parse(std::string_view text, nlohmann::json& out, std::string& why, std::vector<std::string>* duplicates) {
  if (NestingDepth(text) > kMaxDepth) {
    why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  try {
    std::set<std::string, std::less<>> seen;
    // Holds names already reported, so a key that appears three times is listed once.
    std::set<std::string, std::less<>> twice;
    auto onEvent = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
      // Keys of the outermost object arrive at depth 1; repeats inside nested objects are not
      // collected.
      if (duplicates != nullptr && depth == 1 && event == nlohmann::json::parse_event_t::key) {
        const std::string& name = parsed.get_ref<const std::string&>();
        if (!seen.insert(name).second && twice.insert(name).second) duplicates->push_back(name);
      }
      // Returning true keeps the value; false would make nlohmann discard it.
      return true;
    };
    out = nlohmann::json::parse(text.begin(), text.end(), onEvent);
    return true;
  } catch (const nlohmann::json::exception& e) {
    // Drop nlohmann's "[json.exception.parse_error.101] " tag; the rest says where and what.
    std::string_view what = e.what();
    if (auto end = what.find("] "); what.starts_with("[json.exception") && end != std::string_view::npos) {
      what.remove_prefix(end + 2);
    }
    why = "not valid JSON: " + std::string(what);
    return false;
  }
}

std::optional<double> ShortestDouble(float value) {
  // JSON has no number for infinity or NaN.
  if (!std::isfinite(value)) return std::nullopt;
  char text[32];
  // Goes through decimal text instead of a cast: 0.1f cast to double is 0.10000000149011612, while
  // its shortest text, 0.1, reads back as the double 0.1.
  auto written = compat::ToChars(text, text + sizeof text, value);
  double shortest = 0.0;
  compat::FromChars(text, written.ptr, shortest);
  return shortest;
}

std::string Describe(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a fraction";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::null: return "null";
    default: return "an unexpected value";
  }
}

namespace {
// Returns false so that a Read can fail in one statement. Numbers are quoted by value, as in
// "expected a boolean, found 3".
bool Mismatch(const nlohmann::json& json, const char* expected, std::string& why) {
  why = std::string("expected ") + expected + ", found " + (json.is_number() ? json.dump() : Describe(json));
  return false;
}
}  // namespace

bool Read(const nlohmann::json& json, int& out, std::string& why) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Must come before the signed test, because is_number_integer is true for unsigned values too,
  // and one above the int64 range would change its value in that branch.
  if (json.is_number_unsigned()) {
    auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kMax)) {
      why = "integer " + json.dump() + " is out of range";
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  if (json.is_number_integer()) {
    auto value = json.get<std::int64_t>();
    if (value < kMin || value > kMax) {
      why = "integer " + json.dump() + " is out of range";
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  // 2.0 is the integer 2 written by a tool that only knows doubles; 1.5 is no integer.
  if (json.is_number_float()) {
    const double value = json.get<double>();
    if (std::isfinite(value) && value == std::trunc(value)) {
      // Checked before the cast, since converting an out-of-range double to int is undefined;
      // 3000000000.0 is refused here.
      if (value < kMin || value > kMax) {
        why = "integer " + json.dump() + " is out of range";
        return false;
      }
      out = static_cast<int>(value);
      return true;
    }
  }
  return Mismatch(json, "an integer", why);
}

bool Read(const nlohmann::json& json, double& out, std::string& why) {
  if (!json.is_number()) return Mismatch(json, "a number", why);
  // Integers are accepted as well; beyond 2^53 they may be rounded to the nearest double.
  out = json.get<double>();
  return true;
}

bool Read(const nlohmann::json& json, float& out, std::string& why) {
  double value = 0.0;
  if (!Read(json, value, why)) return false;
  // Halfway between the largest float and the next power of two: anything below rounds to a finite float.
  const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
  // The largest float is 2^128 - 2^104, so the limit is 2^128 - 2^103. That exact midpoint would
  // round to infinity, hence >= and not >.
  if (std::fabs(value) >= limit) {
    why = "number " + json.dump() + " is out of float range";
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

bool Read(const nlohmann::json& json, bool& out, std::string& why) {
  // No conversion from numbers or strings: 1 and "true" are both refused.
  if (!json.is_boolean()) return Mismatch(json, "a boolean", why);
  out = json.get<bool>();
  return true;
}

bool Read(const nlohmann::json& json, std::string& out, std::string& why) {
  if (!json.is_string()) return Mismatch(json, "a string", why);
  out = json.get<std::string>();
  return true;
}

}  // namespace engine::json_values
