/*
 * Checks how log text is escaped and cut, then kept, echoed to stderr and written to a file.
 * Printable is tested alone first; the tests on Log show the same treatment in Lines(). Lines()
 * keeps repeats one by one, while stderr and the file replace repeated warnings and errors with
 * counts. Counts still unreported come out when a Log is destroyed, so its scope ends before the
 * output is read. The last tests cover ENGINE_CHECK, which logs a warning and leaves the calling
 * function.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LogPrintable, EscapesControlBytesAndBrokenUtf8AndCutsLongText) {
  const struct {
    // A std::string carries its length, so the case with a nul passes 14 to keep the bytes after
    // it.
    std::string in;
    // Bounds the bytes of the result, not of the input. For 40 letters and a bound of 30 the note
    // takes 19 bytes, so 11 letters stay and 29 are reported. Each \x01 takes 4 bytes escaped: two
    // and the note make 27, a third would make 31.
    std::size_t max;
    std::string out;
  } cases[] = {
      {"plain text", 200, "plain text"},
      {"tab\there", 200, "tab\\there"},
      {"\x1b[31mred\x1b[0m", 200, "\\x1B[31mred\\x1B[0m"},
      {std::string("nul\0byte\nline\r", 14), 200, "nul\\x00byte\\x0Aline\\x0D"},
      {"del\x7f", 200, "del\\x7F"},
      {"\xe6\x88\xaa\xe5\x9b\xbe ok", 200, "\xe6\x88\xaa\xe5\x9b\xbe ok"},  // UTF-8 stays as it is
      {"\xc2\x9b csi", 200, "\xc2\x9b csi"},                                // a well-formed C1 sequence too
      {"lone \x9b and \xff\xfe", 200, "lone \\x9B and \\xFF\\xFE"},
      {"cut \xe6\x88", 200, "cut \\xE6\\x88"},   // a truncated sequence is bytes
      {"\xed\xa0\x80", 200, "\\xED\\xA0\\x80"},  // a surrogate is not UTF-8
      // Cut so that the text and the note of what was left out fit in the bound together.
      {std::string(40, 'a'), 30, std::string(11, 'a') + "... (29 more bytes)"},
      {std::string(30, 'a'), 30, std::string(30, 'a')},
      {std::string(20, '\x01'), 30, "\\x01\\x01... (18 more bytes)"},  // never half an escape
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(c.in, c.max), c.out);
  }
}

TEST(LogPrintable, NeverLongerThanItsBoundNoteIncluded) {
  for (std::size_t max : {30u, 31u, 47u, 200u, 1000u}) {
    for (std::size_t size : {max - 1, max, max + 1, max * 3, std::size_t{100'000}}) {
      // A k stays one byte but an escape byte grows to four, so even max - 1 of those must be cut.
      for (char c : {'k', '\x1b'}) {
        const std::string cut = Printable(std::string(size, c), max);
        EXPECT_LE(cut.size(), max) << max << " " << size;
        if (cut.size() < size) {
          EXPECT_NE(cut.find(" more bytes)"), std::string::npos);
        }
      }
    }
  }
}

TEST(LogWrite, KeepsEveryLineButCutsAndEscapesIt) {
  Log log;
  // One above Error keeps the terminal quiet; the lines are still kept.
  log.SetEchoLevel(static_cast<int>(LogLevel::Error) + 1);
  log.Warning("key \"" + std::string(10'000'000, 'k') + "\" refused");
  log.Error("bad byte \x1b");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_LE(log.Lines()[0].text.size(), Log::kMaxLineBytes);
  EXPECT_NE(log.Lines()[0].text.find("more bytes)"), std::string::npos);
  EXPECT_EQ(log.Lines()[1].text, "bad byte \\x1B");
}

TEST(LogEcho, AFailureThatRepeatsIsEchoedOnceAndThenAsACount) {
  testing::internal::CaptureStderr();
  {
    Log log;
    // Gives 1300 errors but only 650 warnings, interleaved to show that each text has its own
    // count.
    for (int frame = 0; frame < 1300; ++frame) {
      log.Error("Could not save: disk full");
      if (frame % 2 == 0) log.Warning("store: refused");
      log.Info("frame done");  // not a failure: every line is echoed
    }
    EXPECT_EQ(log.Count("Could not save"), 1300u);  // the kept lines are complete
  }
  std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStderr());
  std::vector<std::string> failures;
  for (const std::string& line : lines) {
    if (line.find("frame done") == std::string::npos) failures.push_back(line);
  }
  EXPECT_EQ(lines.size() - failures.size(), 1300u);
  // Repeats are echoed at the 2nd, 11th, 101st and 1001st time. The warning ends at 650, so it has
  // no line for 1001.
  const std::vector<std::string> expected = {
      "[error] Could not save: disk full",
      "[warning] store: refused",
      "[error] (seen 2 times) Could not save: disk full",
      "[warning] (seen 2 times) store: refused",
      "[error] (seen 11 times) Could not save: disk full",
      "[warning] (seen 11 times) store: refused",
      "[error] (seen 101 times) Could not save: disk full",
      "[warning] (seen 101 times) store: refused",
      "[error] (seen 1001 times) Could not save: disk full",
      // The log going away reports what was not reported yet.
      "[error] (seen 1300 times) Could not save: disk full",
      "[warning] (seen 650 times) store: refused",
  };
  EXPECT_EQ(failures, expected);
}

// The run's log file: every line from info up, repeats counted as on the terminal, the previous
// run's file kept beside it, and a bound on what one run writes there.
TEST(LogFile, KeepsTheRunsLinesBesideTheLastRunsAndStopsAtItsBound) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "log_file_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "threadline.log").string();
  auto read = [](const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  {
    Log log;
    log.SetEchoLevel(static_cast<int>(LogLevel::Error) + 1);
    ASSERT_TRUE(log.WriteToFile(path));
    log.Debug("not kept");
    log.Info("+++");
    // Eleven ends exactly on a reported count, so closing the log adds no further line.
    for (int i = 0; i < 11; ++i) log.Warning("store: refused");
  }
  EXPECT_EQ(SplitLines(read(path)),
            (std::vector<std::string>{"[info] +++", "[warning] store: refused", "[warning] (seen 2 times) store: refused",
                                      "[warning] (seen 11 times) store: refused"}));
  {
    Log log;
    log.SetEchoLevel(static_cast<int>(LogLevel::Error) + 1);
    ASSERT_TRUE(log.WriteToFile(path));
    // About 120 bytes a line, some 2.4 million in all, to run past the file's bound.
    for (int i = 0; i < 20000; ++i) log.Info("T money " + std::to_string(i) + std::string(100, '.'));
  }
  EXPECT_NE(read(path + ".old").find("[info] +++"), std::string::npos);  // the run before
  const std::string kept = read(path);
  EXPECT_LE(kept.size(), Log::kMaxFileBytes + 200);
  EXPECT_NE(kept.find("[info] T money 0."), std::string::npos);
  EXPECT_NE(kept.find("the log file is full"), std::string::npos);
  EXPECT_EQ(kept.find("T money 19999"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// The steps a check guards: each returns early when its condition fails.
int Halve(Log& log, int n) {
  // The last argument is returned when the condition fails, here -1 for an odd n; Count returns
  // void and passes none.
  ENGINE_CHECK(log, n % 2 == 0, "Halve: " + std::to_string(n) + " is odd", -1);
  return n / 2;
}
void Count(Log& log, const int* counter, int& seen) {
  ENGINE_CHECK(log, counter != nullptr, "Count: nothing to count");
  seen += *counter;
}

TEST(LogCheck, AFailedCheckWritesItsConditionFileAndLineAndReturns) {
  Log log;
  log.SetEchoLevel(static_cast<int>(LogLevel::Error) + 1);
  EXPECT_EQ(Halve(log, 8), 4);
  EXPECT_TRUE(log.Lines().empty()) << "a check that holds writes nothing";

  EXPECT_EQ(Halve(log, 7), -1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  const std::string& line = log.Lines()[0].text;
  // rfind at position 0 tests for a prefix. The line number after the colon is left out, so moving
  // the code does not break the test.
  EXPECT_EQ(line.rfind("Halve: 7 is odd (check `n % 2 == 0` failed at log_test.cpp:", 0), 0u) << line;

  int seen = 0;
  const int three = 3;
  Count(log, &three, seen);
  Count(log, nullptr, seen);
  EXPECT_EQ(seen, 3) << "the failed step was skipped";
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[1].text.find("Count: nothing to count (check `counter != nullptr` failed at log_test.cpp:"),
            std::string::npos)
      << log.Lines()[1].text;
  EXPECT_EQ(log.written(), 2u);
}

}  // namespace
}  // namespace engine
