#include "engine/platform/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Length of the well-formed UTF-8 sequence at the start of `s` (no overlongs, no surrogates), or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) > 0x9F) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;
    return 4;
  }
  return 0;
}

bool IsPowerOfTen(std::size_t n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}

}  // namespace

std::string FailedCheckText(std::string_view message, std::string_view condition, std::string_view file, int line) {
  if (const std::size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  std::string text(message);
  text += " (check `";
  text += condition;
  text += "` failed at ";
  text += file;
  text += ":" + std::to_string(line) + ")";
  return text;
}

std::string Printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::string piece;
    if (c == '\t') {
      piece = "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      piece.assign(1, static_cast<char>(c));
    } else if (c >= 0x80 && (length = Utf8SequenceLength(text.substr(i))) > 0) {
      piece.assign(text.substr(i, length));
    } else {
      length = 1;
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      piece = hex;
    }
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += length;
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " more bytes)";
  return out;
}

Log::~Log() { FlushRepeats(); }

void Log::Write(LogLevel level, std::string_view text) {
  std::string line = Printable(text, kMaxLineBytes);
  if (lines_.size() == kKeptLines) lines_.pop_front();
  lines_.push_back({level, line});
  ++written_;
  if (static_cast<int>(level) < echoLevel_) return;
  if (level >= LogLevel::Warning && SeenBefore(level, line)) return;
  Echo(level, line);
}

bool Log::SeenBefore(LogLevel level, const std::string& text) {
  auto found = failures_.find(text);
  if (found != failures_.end()) {
    Repeats& repeats = found->second;
    ++repeats.count;
    if (IsPowerOfTen(repeats.count)) EchoRepeats(text, repeats);
    return true;
  }
  if (failures_.size() == kTrackedFailures) {
    auto oldest = std::min_element(failures_.begin(), failures_.end(),
                                   [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    EchoRepeats(oldest->first, oldest->second);
    failures_.erase(oldest);
  }
  failures_.emplace(text, Repeats{level, 0, 0, failuresSeen_++});
  return false;
}

void Log::EchoRepeats(const std::string& text, Repeats& repeats) const {
  if (repeats.count == repeats.reported) return;
  repeats.reported = repeats.count;
  Echo(repeats.level, "(seen " + std::to_string(repeats.count + 1) + " times) " + Printable(text, 120));
}

void Log::FlushRepeats() {
  for (auto& [text, repeats] : failures_) EchoRepeats(text, repeats);
}

void Log::Echo(LogLevel level, std::string_view text) const {
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::size_t Log::Count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
