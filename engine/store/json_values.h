#pragma once

// Used only inside engine/store: turns JSON values into the typed values the store and the record
// files keep, and back. Pulls in nlohmann, so it stays out of the public headers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json_values {

// Save files are flat: an object of values and arrays of values. Deeper text is not ours.
inline constexpr std::size_t kMaxDepth = 16;

// Parses strict JSON (no comments, nothing after the value), nested at most kMaxDepth deep. On failure says where and what went
// wrong, e.g. "not valid JSON: parse error at line 3, column 1: ... unexpected end of input".
// A member named twice in the top-level object keeps the last value; `duplicates` (if given)
// gets each such name once.
bool Parse(std::string_view text, nlohmann::json& out, std::string& why,
           std::vector<std::string>* duplicates = nullptr);

// A float as the double with the float's shortest round-trip text (0.1f -> 0.1, not
// 0.10000000149011612), so the printer writes it short and with a fraction: 1.0f -> "1.0".
// Nullopt for NaN and infinity: JSON has no spelling for them.
std::optional<double> ShortestDouble(float value);

// Each returns false and says why (e.g. "expected an integer, found 1.5") when `json` does
// not hold a value of the target type. An integer is accepted for float and double, and a whole
// number written with a fraction (2.0) for int; 1.5 is not accepted for int; integers outside int
// and numbers outside float range fail.
bool Read(const nlohmann::json& json, int& out, std::string& why);
bool Read(const nlohmann::json& json, float& out, std::string& why);
bool Read(const nlohmann::json& json, double& out, std::string& why);
bool Read(const nlohmann::json& json, bool& out, std::string& why);
bool Read(const nlohmann::json& json, std::string& out, std::string& why);

// "an integer", "a fraction", "a string", "an array", ... for error text.
std::string Describe(const nlohmann::json& json);

}  // namespace engine::json_values
