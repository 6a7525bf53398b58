/*
 * Turns raw text into bounded printable lines, keeps the latest in memory and echoes chosen ones
 * to stderr and a log file. Write is the way in: text goes through Printable, joins lines_ and, if
 * Echoed allows, reaches Echo, with SeenBefore holding back warnings and errors that repeat. The
 * counts held back come out through EchoRepeats at powers of ten, when an entry makes room for
 * another, or in FlushRepeats.
 */
#include "engine/platform/log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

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
  // s must hold at least one byte, as the lead is read without a size check.
  const unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    // ED A0 80 would decode to U+D800, the first surrogate, so the second byte may not pass 9F.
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
  // The note of what was cut counts against maxBytes too; this much room covers the longest note.
  const std::size_t noteRoom = std::string("... ( more bytes)").size() + std::to_string(text.size()).size();
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 16);
  std::size_t i = 0;
  std::size_t lastFit = 0;  // input bytes consumed while the text still left room for the note
  std::size_t outFit = 0;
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
      // A failed Utf8SequenceLength left 0 here, which would keep i from ever advancing.
      length = 1;
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      piece = hex;
    }
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += length;
    // For 5000 plain characters and maxBytes 200, noteRoom is 17 + 4 = 21, so outFit stops at 179
    // while out grows on to 200. The cut then falls back to 179 and the note says 4821 more bytes,
    // 200 in all.
    if (out.size() + noteRoom <= maxBytes) {
      lastFit = i;
      outFit = out.size();
    }
  }
  if (i == text.size()) return out;
  out.resize(outFit);
  return out + "... (" + std::to_string(text.size() - lastFit) + " more bytes)";
}

// The counts must go out before the file closes, since they are echoed there too.
Log::~Log() {
  FlushRepeats();
  if (file_) std::fclose(file_);
}

bool Log::WriteToFile(const std::string& path) {
  if (file_) std::fclose(file_);
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".old", ec);
  file_ = std::fopen(path.c_str(), "w");
  fileBytes_ = 0;
  return file_ != nullptr;
}

bool Log::Echoed(LogLevel level) const {
  return static_cast<int>(level) >= echoLevel_ || (file_ && level >= LogLevel::Info);
}

void Log::Write(LogLevel level, std::string_view text) {
  std::string line = Printable(text, kMaxLineBytes);
  if (lines_.size() == kKeptLines) lines_.pop_front();
  lines_.push_back({level, line});
  ++written_;
  if (!Echoed(level)) return;
  // Only lines that pass Echoed are counted, so a failure silenced by the level still gets its
  // first full echo once the level is lowered.
  if (level >= LogLevel::Warning && SeenBefore(level, line)) return;
  Echo(level, line);
}

bool Log::SeenBefore(LogLevel level, const std::string& text) {
  auto found = failures_.find(text);
  if (found != failures_.end()) {
    Repeats& repeats = found->second;
    ++repeats.count;
    // count leaves out the first occurrence, so 1, 10 and 100 here are the 2nd, 11th and 101st.
    if (IsPowerOfTen(repeats.count)) EchoRepeats(text, repeats);
    return true;
  }
  if (failures_.size() == kTrackedFailures) {
    // The entry to go is the one first seen longest ago, however recently it recurred; its count
    // is echoed before it is lost.
    auto oldest = std::min_element(failures_.begin(), failures_.end(),
                                   [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    EchoRepeats(oldest->first, oldest->second);
    failures_.erase(oldest);
  }
  failures_.emplace(text, Repeats{level, 0, 0, failuresSeen_++});
  return false;
}

void Log::EchoRepeats(const std::string& text, Repeats& repeats) {
  // Keeps a count from being echoed twice, as when FlushRepeats is followed by the destructor.
  if (repeats.count == repeats.reported) return;
  repeats.reported = repeats.count;
  Echo(repeats.level, "(seen " + std::to_string(repeats.count + 1) + " times) " + Printable(text, 120));
}

void Log::FlushRepeats() {
  for (auto& [text, repeats] : failures_) EchoRepeats(text, repeats);
}

void Log::Echo(LogLevel level, std::string_view text) {
  const int size = static_cast<int>(text.size());
  if (static_cast<int>(level) >= echoLevel_) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), size, text.data());
  if (!file_ || level < LogLevel::Info || fileBytes_ >= kMaxFileBytes) return;
  fileBytes_ += text.size() + 12;
  // The line that crosses the limit gives way to this notice. fileBytes_ then stays at or over the
  // limit, so later calls return above and the notice appears once per file.
  if (fileBytes_ >= kMaxFileBytes) {
    std::fputs("[warning] the log file is full; the rest of this run is not kept here\n", file_);
  } else {
    std::fprintf(file_, "[%s] %.*s\n", LevelName(level), size, text.data());
  }
  std::fflush(file_);  // a killed game keeps what it wrote
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::size_t Log::Count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : lines_) {
    // A line counts once, however often it holds the fragment.
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
