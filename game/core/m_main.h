#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class World;
}

namespace game {

class M_Level;
class PrefebNeed;
class UI_Manager;

// The root of the running game, on the start-up object: publishes the main components, loads the
// level, prepares the HUD and the asset registry, relays the frame calls to the hook lists, keeps
// the game clock and throttles haptic taps.
class M_Main final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -100;
  // A tap closes the window for this many physics steps.
  static constexpr int kShakeSteps = 3;
  static constexpr int kTweenCapacity = 3000;
  static constexpr int kSequenceCapacity = 200;

  // A multicast list of no-argument calls, invoked in order of addition. Entries are never removed;
  // one whose owner has been destroyed is skipped, so a hook never calls into a dead component.
  class ApplicationVoidCallback {
   public:
    void Add(engine::Object& owner, std::function<void()> call);
    // Calls every live entry. Entries added while it runs are first called by the next Invoke.
    void Invoke() const;
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

   private:
    struct Entry {
      engine::Ref<engine::Object> owner;
      std::function<void()> call;
    };
    std::vector<Entry> entries_;
  };

  // Set per build (wired by the start-up template).
  engine::Ref<game::UI_Manager> UI_Manager;
  engine::Ref<game::M_Level> M_Level;
  engine::Ref<game::PrefebNeed> prefebNeed;
  int shakeInterval = 0;  // physics steps since the last tap

  static engine::Ref<M_Main> main;
  static engine::Ref<game::UI_Manager> ui;
  static engine::Ref<game::M_Level> level;
  static engine::Ref<game::PrefebNeed> prefeb;
  // Game time since start-up; never reset, not even by a level replay. Summed in double precision
  // (runClock_) so it keeps step with the clock however long the run; this is its float reading.
  static float runTime;
  static bool shakeing;  // a tap was given and the throttle window is still open
  static ApplicationVoidCallback s_OnInitAllFinish;
  static ApplicationVoidCallback s_OnApplicationUpdate;
  static ApplicationVoidCallback s_OnApplicationLateUpdate;
  static ApplicationVoidCallback s_OnApplicationFixedUpdate;
  static ApplicationVoidCallback s_OnApplicationOnGUI;
  static ApplicationVoidCallback s_OnApplicationOnDrawGizmos;

  static void ResetStatics();

  // Requests one light tap; dropped while the throttle window is open.
  static void Shake(engine::World& world);

  // The engine has no GUI or debug-drawing pass; a tool that draws one may call these.
  void OnGUI();
  void OnDrawGizmos();

  std::string TypeName() const override { return "M_Main"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  double runClock_ = 0.0;
  void Init();
  void InitDelegate();
};

}  // namespace game
