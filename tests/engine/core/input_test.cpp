/*
 * Feeds events into an Input and checks what it reports frame by frame. Queued events take effect
 * at the next BeginFrame, which also ends the one-frame down and up signals of the frame before,
 * so each test queues first, begins a frame and then asks.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

using engine::Input;
using engine::Key;
using engine::TouchPhase;

namespace {

TEST(Input, PressHoldReleaseAcrossFrames) {
  Input in;
  in.QueueMouseDown(0, {10, 20});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), engine::vec2(10, 20));
  in.QueueMouseMove({30, 40});
  in.BeginFrame();
  // Down marks only the frame of the press, while the held state lasts until the release.
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  in.QueueMouseUp(0, {30, 40});
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  // A frame without events is enough to clear the up signal.
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(Input, TapWithinOneFrameShowsDownAndUp) {
  Input in;
  in.QueueMouseDown(0, {1, 1});
  in.QueueMouseUp(0, {1, 1});
  // Both events fall into one frame: each edge must be reported, while the held state follows the
  // last event.
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(Input, TouchPhasesAndKeys) {
  Input in;
  in.QueueTouch(3, TouchPhase::Began, {5, 5});
  in.QueueKeyDown(Key::C);
  in.BeginFrame();
  // The 3 is the finger's id; GetTouch takes a position in the list of current touches, here 0.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetKeyDown(Key::C));
  in.QueueTouch(3, TouchPhase::Moved, {8, 5});
  in.QueueKeyUp(Key::C);
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the position in the frame before: (8, 5) - (5, 5) = (3, 0).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, engine::vec2(3, 0));
  EXPECT_TRUE(in.GetKeyUp(Key::C));
  // Without a new event a finger that is still down stays listed and becomes stationary.
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.QueueTouch(3, TouchPhase::Ended, {8, 5});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch is shown for one frame, so that its end can be seen, and then leaves the list.
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(engine::KeyFromName("c"), Key::C);
  EXPECT_EQ(engine::KeyFromName("Space"), Key::Space);
  EXPECT_FALSE(engine::KeyFromName("nokey").has_value());
}

}  // namespace
