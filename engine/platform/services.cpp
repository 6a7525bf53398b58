/*
 * Keeps a size-limited journal of analytics events and makes random GUIDs. The two public
 * analytics calls first record in memory, then pass one JSON object to Append, which does all the
 * file work and skips it when the path is empty.
 */
#include "engine/platform/services.h"

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

namespace engine {

void LocalAnalytics::Start() {
  ++starts;
  Append(R"({"event":"start"})");
}

void LocalAnalytics::SetCustomDimension01(std::string_view text) {
  dimensions.emplace_back(text);
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    // Dropping control characters, newlines among them, keeps an event on one line, which Append's
    // line count relies on.
    if (static_cast<unsigned char>(c) >= 0x20) escaped += c;
  }
  Append(R"({"event":"custom_dimension_01","value":")" + escaped + "\"}");
}

void LocalAnalytics::Append(std::string_view line) {
  if (path_.empty()) return;
  // The newest lines already there, leaving room for this one.
  std::deque<std::string> kept;
  std::size_t total = 0;
  {
    std::ifstream in(path_);
    for (std::string old; std::getline(in, old); ++total) {
      kept.push_back(std::move(old));
      // At most 999 old lines survive here, so the new one makes 1000.
      if (kept.size() == kKeptLines) kept.pop_front();
    }
  }
  // A file that is absent counts zero lines and is created by this append.
  if (total < kKeptLines) {
    std::ofstream out(path_, std::ios::app);
    out << line << '\n';
    return;
  }
  // Full: the newest lines are written afresh beside it and moved over it in one step.
  const std::string fresh = path_ + ".new";
  {
    std::ofstream out(fresh, std::ios::trunc);
    for (const std::string& old : kept) out << old << '\n';
    out << line << '\n';
    if (!out) return;
  }
  std::error_code ec;
  // With the error code a failed rename does not throw; the old journal stays, without this line.
  std::filesystem::rename(fresh, path_, ec);
}

std::string NewGuid() {
  std::random_device entropy;
  std::mt19937_64 rng{(static_cast<std::uint64_t>(entropy()) << 32) ^ entropy()};
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 16; i += 8) {
    std::uint64_t v = rng();
    for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(v >> (8 * b));
  }
  // The version digit: 0xAB becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  // The variant bits: 0xFF becomes 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return out;
}

}  // namespace engine
