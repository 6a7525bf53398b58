/*
 * Checks two text parsers that report failure through an error string in their result: one turns
 * an argument list into run options, the other turns script text into a list of commands. The
 * good-input tests assert an empty error first, because the options and commands are worth reading
 * only then. The bad-input tests are tables. Argument cases look for a fragment of the message,
 * while script cases compare the whole message, line number included.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/script.h"

namespace {

TEST(CommandLine, ParsesTheHeadlessRun) {
  auto r = app::ParseCommandLine(
      {"--headless", "--data-dir", "/tmp/d", "--frames", "10", "--dump", "out.json", "--level", "SaleTestLevel"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.frames, 10);
  EXPECT_EQ(r.options.dumpFile, "out.json");
  EXPECT_EQ(r.options.level, "SaleTestLevel");
  // A run without --window reports a width of 0. The third parse below shows the given case, where
  // 960x540 splits at the x into 960 and 540.
  EXPECT_EQ(r.options.windowWidth, 0);

  r = app::ParseCommandLine({"--headless", "--stats-every", "60", "--stats-file", "stats.jsonl"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.statsEvery, 60.0);
  EXPECT_EQ(r.options.statsFile, "stats.jsonl");

  r = app::ParseCommandLine({"--window", "960x540"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.windowWidth, 960);
  EXPECT_EQ(r.options.windowHeight, 540);
  // The same variable is assigned for every argument list, so these two also show that verbose and
  // dev stay off until their own flags are given.
  EXPECT_FALSE(r.options.verbose);
  EXPECT_FALSE(r.options.dev);

  r = app::ParseCommandLine({"--verbose", "--dev"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.verbose);
  EXPECT_TRUE(r.options.dev);
}

TEST(CommandLine, ParsesTheAutoplayedRun) {
  auto r = app::ParseCommandLine({"--autoplay", "--headless", "--report", "pacing.json", "--seed", "7",
                                  "--autoplay-limit", "3600", "--autoplay-replays", "3"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.reportFile, "pacing.json");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.autoplayLimit, 3600.0);
  EXPECT_EQ(r.options.autoplayReplays, 3);

  // With --autoplay alone, the seed, limit and replay count must all test false, so a run can tell
  // that none of them was asked for.
  r = app::ParseCommandLine({"--autoplay"});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.seed);
  EXPECT_FALSE(r.options.autoplayLimit);
  EXPECT_FALSE(r.options.autoplayReplays);
}

TEST(CommandLine, RejectsBadArgumentsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // The rows cover unknown flags, missing or empty values, unreadable numbers, range ends and
  // flags that conflict or depend on each other. For example, 1000001 seconds is one past the
  // limit of 1000000, and 960x540x2 fails for its third part although 960x540 is fine. The row
  // with control bytes expects them spelled out as \x1B and \x07, so a message never sends raw
  // escape codes to the terminal.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "ten"},
      {{"--frames", "-3"}, "-3"},
      {{"--seconds", "x"}, "'x'"},
      {{"--frames", "1", "--seconds", "1"}, "not both"},
      {{"--window", "960"}, "'960'"},
      {{"--window", "0x540"}, "'0x540'"},
      {{"--window", "960x-5"}, "'960x-5'"},
      {{"--window", "960x540x2"}, "'960x540x2'"},
      {{"--level"}, "--level needs a value"},
      {{"--level", ""}, "--level needs a level name"},
      {{"--stats-every", "0"}, "'0'"},
      {{"--stats-every", "-5"}, "'-5'"},
      {{"--stats-file", "s.jsonl"}, "needs --stats-every"},
      // Numbers that would make the frame count undefined, and a data folder that is no folder.
      {{"--seconds", "inf"}, "'inf'"},
      {{"--seconds", "nan"}, "'nan'"},
      {{"--seconds", "1e300"}, "'1e300'"},
      {{"--seconds", "1000001"}, "from 0 to 1000000"},
      {{"--frames", "99999999999999999999"}, "99999999999999999999"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--\x1b]0;title\x07"}, "unknown argument '--\\x1B]0;title\\x07'"},
      {{"--autoplay", "--seed", "-1"}, "'-1'"},
      {{"--autoplay", "--seed", "1.5"}, "'1.5'"},
      {{"--autoplay", "--autoplay-limit", "soon"}, "'soon'"},
      {{"--autoplay", "--report", ""}, "--report needs a file name"},
      {{"--report", "pacing.json"}, "go with --autoplay"},
      {{"--seed", "3"}, "go with --autoplay"},
      {{"--autoplay", "--script", "walk.txt"}, "not both"},
      {{"--autoplay", "--autoplay-replays", "-1"}, "'-1'"},
      {{"--autoplay", "--autoplay-replays", "two"}, "'two'"},
      {{"--autoplay", "--autoplay-replays", "1001"}, "from 0 to 1000"},
      {{"--autoplay-replays", "1"}, "go with --autoplay"},
  };
  for (const Case& c : cases) {
    auto r = app::ParseCommandLine(c.args);
    // Searching for a fragment leaves the rest of the wording free to change. An argument list
    // that is wrongly accepted fails here too, since an empty error contains none of the
    // fragments.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(Script, ParsesEveryCommand) {
  // Eleven lines give ten commands, because the comment line produces none. Press is therefore
  // command 0 and dump is command 8. The note after the move must be dropped as well, or its words
  // would count as extra arguments.
  auto s = app::ParseScript(
      "# a comment\n"
      "press 540 400\n"
      "move 700 400   # drag right\n"
      "seconds 2\n"
      "release\n"
      "key c\n"
      "frames 10\n"
      "pause\nresume\ndump out.json\nquit\n");
  ASSERT_EQ(s.error, "");
  // This stops the test on a short list, since the checks below index as far as command 8.
  ASSERT_EQ(s.commands.size(), 10u);
  EXPECT_EQ(s.commands[0].kind, app::ScriptCommand::Kind::Press);
  EXPECT_EQ(s.commands[1].point, engine::vec2(700, 400));
  EXPECT_DOUBLE_EQ(s.commands[2].seconds, 2.0);
  EXPECT_EQ(s.commands[4].key, engine::Key::C);
  EXPECT_EQ(s.commands[5].frames, 10);
  EXPECT_EQ(s.commands[8].file, "out.json");
}

TEST(Script, ParsesTouchesWithTheirFingers) {
  // Finger numbers come through as written, so 0 and 3 may appear without 1 or 2 between them.
  // Positions may have fractions; 10.5 is exact in binary, which lets the point be compared with
  // plain equality.
  auto s = app::ParseScript("touch 0 down 540 400\ntouch 3 move 10.5 20\ntouch 3 up\n");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].kind, app::ScriptCommand::Kind::TouchDown);
  EXPECT_EQ(s.commands[0].finger, 0);
  EXPECT_EQ(s.commands[1].kind, app::ScriptCommand::Kind::TouchMove);
  EXPECT_EQ(s.commands[1].point, engine::vec2(10.5f, 20.0f));
  EXPECT_EQ(s.commands[2].kind, app::ScriptCommand::Kind::TouchUp);
  EXPECT_EQ(s.commands[2].finger, 3);
}

TEST(Script, NamesTheFirstBadLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"frames 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"press 1\n", "line 1: press needs X and Y"},
      {"key nokey\n", "line 1: unknown key 'nokey'"},
      {"keydown\n", "line 1: keydown needs one key name"},
      {"keyup w s\n", "line 1: keyup needs one key name"},
      {"keydown nokey\n", "line 1: unknown key 'nokey'"},
      {"frames -1\n", "line 1: frames needs one whole number"},
      {"release now\n", "line 1: release takes no arguments"},
      // Each bad line is one clear message, never an exception: out-of-range, non-finite, raw bytes.
      {"key f99999999999\n", "line 1: unknown key 'f99999999999'"},
      {"key f13\n", "line 1: unknown key 'f13'"},
      {"frames 99999999999999999999\n", "line 1: frames needs one whole number"},
      {"seconds inf\n", "line 1: seconds needs one number from 0 to 1000000"},
      {"seconds 1e300\n", "line 1: seconds needs one number from 0 to 1000000"},
      {"seconds -0.5\n", "line 1: seconds needs one number from 0 to 1000000"},
      {"press nan 3\n", "line 1: press needs X and Y"},
      {"move 1 -inf\n", "line 1: move needs X and Y"},
      {"move 1 1e39\n", "line 1: move needs X and Y"},
      {"\x1b[2Jclear\n", "line 1: unknown command '\\x1B[2Jclear'"},
      {"touch 10 down 1 2\n", "line 1: touch needs a finger 0 to 9 and down, move or up"},
      {"touch 0 tap 1 2\n", "line 1: touch needs down, move or up, not 'tap'"},
      {"touch 0 t\x01p 1 2\n", "line 1: touch needs down, move or up, not 't\\x01p'"},
      {"touch 0 down 1\n", "line 1: touch down needs X and Y"},
      {"touch 0 up 1 2\n", "line 1: touch up takes no position"},
  };
  for (const Case& c : cases) {
    // Declared outside the macro so that the result outlives the statement EXPECT_NO_THROW wraps
    // and can be compared on the next line.
    app::ScriptParse parse;
    EXPECT_NO_THROW(parse = app::ParseScript(c.text)) << c.text;
    EXPECT_EQ(parse.error, c.expected);
  }
  // The accepted side of the limits above: f12 is a key where f13 is not, 1000000 seconds is
  // included in the range, and coordinates may be negative, off the screen or written with an
  // exponent.
  EXPECT_EQ(app::ParseScript("key f12\nseconds 1000000\npress -5 1e5\n").error, "");
}

}  // namespace
