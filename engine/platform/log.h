#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// `text` made safe to print: control bytes and bytes that are not UTF-8 become \xNN (a tab \t), and
// anything beyond `maxBytes` is cut and replaced by a note of how much was left out, the note counted
// within `maxBytes` (a bound shorter than the note, some 25 bytes, gives the note alone). For texts that
// come from files, scripts or the command line.
std::string Printable(std::string_view text, std::size_t maxBytes = 200);

// "<message> (check `<condition>` failed at <file>:<line>)", the file without its folders.
std::string FailedCheckText(std::string_view message, std::string_view condition, std::string_view file, int line);

// The platform log. Keeps the most recent lines in memory so tests (and the dump) can read
// what the game wrote; echoes to stderr from a chosen level up.
//
// Every line passes through Printable (cut at kMaxLineBytes). A warning or error that was already
// echoed is not echoed again: its repeats are counted, and "(seen N times) " and the line are echoed
// at its 2nd, 11th, 101st, 1001st, ... time and once more when the log goes away, so a failure that
// recurs every frame costs a few lines.
class Log {
 public:
  static constexpr std::size_t kKeptLines = 4096;
  static constexpr std::size_t kMaxLineBytes = 1000;
  // Distinct repeated failures remembered for the echo; beyond that the oldest counts are reported.
  static constexpr std::size_t kTrackedFailures = 64;
  // What one run may write to its log file; the rest of the run is not kept there.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(LogLevel level, std::string_view text);
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  const std::deque<LogLine>& Lines() const { return lines_; }
  // Every line written so far, the ones no longer kept included: a reader that remembers it finds
  // the lines written since as the last (written() - then) of Lines().
  std::size_t written() const { return written_; }
  // True when some kept line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

  // Lines at or above this level go to stderr; LogLevel::Error + 1 silences the echo.
  void SetEchoLevel(int level) { echoLevel_ = level; }
  // From now on every line from Info up also goes to `path`, repeats counted as on stderr. The
  // previous run's file is kept beside it as `path` + ".old". False (and no file) if it cannot be
  // opened.
  bool WriteToFile(const std::string& path);
  // Echoes the counts of repeats not reported yet (the destructor does it too).
  void FlushRepeats();

 private:
  struct Repeats {
    LogLevel level;
    std::size_t count = 0;     // occurrences after the first
    std::size_t reported = 0;  // the count last echoed
    std::size_t order = 0;     // when it was first seen
  };
  void Echo(LogLevel level, std::string_view text);
  void EchoRepeats(const std::string& text, Repeats& repeats);
  bool Echoed(LogLevel level) const;
  bool SeenBefore(LogLevel level, const std::string& text);

  std::deque<LogLine> lines_;
  std::map<std::string, Repeats, std::less<>> failures_;
  std::size_t failuresSeen_ = 0;
  std::size_t written_ = 0;
  int echoLevel_ = static_cast<int>(LogLevel::Info);
  std::FILE* file_ = nullptr;
  std::size_t fileBytes_ = 0;
};

}  // namespace engine

// For a step that cannot go on: when `condition` is false, writes `message` (a string expression,
// built only then) with the condition, file and line as a warning to `log`, and returns from the
// enclosing function (with the value after the message, if one is given).
#define ENGINE_CHECK(log, condition, message, ...)                                         \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      (log).Warning(::engine::FailedCheckText((message), #condition, __FILE__, __LINE__)); \
      return __VA_ARGS__;                                                                  \
    }                                                                                      \
  } while (false)
