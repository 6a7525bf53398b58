// The scenario fixture's own promise: a warning or error nobody expected fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

class LogCheckTest : public ScenarioTest {
 public:
  // EXPECT_NONFATAL_FAILURE's statement cannot reach the fixture's members; it calls these on `current`.
  static LogCheckTest* current;
  void Write(engine::LogLevel level, const std::string& text) { world->log().Write(level, text); }
  void Expect(const std::string& fragment) { ExpectLogged(fragment); }
  void Check() { CheckLog(); }
  void Play(int frames) { Frames(frames); }

 protected:
  LogCheckTest() { current = this; }
  ~LogCheckTest() override { current = nullptr; }
};

LogCheckTest* LogCheckTest::current = nullptr;

using engine::LogLevel;

TEST_F(LogCheckTest, AnUnexpectedWarningOrErrorFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        current->Write(LogLevel::Warning, "Trigger on 'Pad': no price label");
        current->Check();
      },
      "unexpected warning: Trigger on 'Pad': no price label");
  EXPECT_NONFATAL_FAILURE(
      {
        current->Write(LogLevel::Error, "No level template 'Nowhere'");
        current->Check();
      },
      "unexpected error: No level template 'Nowhere'");
}

TEST_F(LogCheckTest, AnExpectedWarningPassesAndOneThatNeverCameFails) {
  Expect("no price label");
  Write(LogLevel::Warning, "Trigger on 'Pad': no price label");
  Write(LogLevel::Info, "Level 1 loaded");  // below a warning: never a failure
  Check();
  EXPECT_FALSE(HasNonfatalFailure());

  EXPECT_NONFATAL_FAILURE(
      {
        current->Expect("no marker");
        current->Check();
      },
      "expected a warning or error containing \"no marker\"");
}

// A line already judged is not judged again (the check at the test's end would fail this test).
TEST_F(LogCheckTest, EachLineIsJudgedOnce) {
  EXPECT_NONFATAL_FAILURE(
      {
        current->Play(2);
        current->Write(LogLevel::Warning, "late");
        current->Check();
      },
      "unexpected warning: late");
  Play(2);
}

}  // namespace
}  // namespace scenario
