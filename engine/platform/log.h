#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The platform log. Keeps the most recent lines in memory so tests (and the dump) can read
// what the game wrote; echoes to stderr from a chosen level up.
class Log {
 public:
  static constexpr std::size_t kKeptLines = 4096;

  void Write(LogLevel level, std::string_view text);
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  const std::deque<LogLine>& Lines() const { return lines_; }
  // True when some kept line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

  // Lines at or above this level go to stderr; LogLevel::Error + 1 silences the echo.
  void SetEchoLevel(int level) { echoLevel_ = level; }

 private:
  std::deque<LogLine> lines_;
  int echoLevel_ = static_cast<int>(LogLevel::Info);
};

}  // namespace engine
