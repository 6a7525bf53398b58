#pragma once

namespace engine {

class World;

// An engine service the frame loop drives (physics, navigation, rendering). Systems run in the
// order they were added.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // After every component's FixedUpdate: the physics step, then its trigger events.
  virtual void FixedStep(World&) {}
  // After LateUpdate; a renderer draws here.
  virtual void LateFrame(World&) {}
  // Before the end-of-frame destroys.
  virtual void EndOfFrame(World&) {}
};

}  // namespace engine
