#include "game/core/m_main.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "game/core/m_get_input.h"
#include "game/core/m_level.h"
#include "game/core/prefeb_need.h"
#include "game/core/ui_manager.h"
#include "game/core/vibrator_manager.h"

namespace game {

// --- hook lists -----------------------------------------------------------------------------

void M_Main::ApplicationVoidCallback::Add(engine::Object& owner, std::function<void()> call) {
  if (call) entries_.push_back({engine::Ref<engine::Object>(owner), std::move(call)});
}

void M_Main::ApplicationVoidCallback::Invoke() const {
  // By index against the count at the start: an entry may add entries while it runs.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (!entries_[i].owner) continue;
    std::function<void()> call = entries_[i].call;  // the list may grow (and move) during the call
    call();
  }
}

// --- class-wide state -----------------------------------------------------------------------

engine::Ref<M_Main> M_Main::main;
engine::Ref<UI_Manager> M_Main::ui;
engine::Ref<M_Level> M_Main::level;
engine::Ref<PrefebNeed> M_Main::prefeb;
float M_Main::runTime = 0.0f;
bool M_Main::shakeing = false;
M_Main::ApplicationVoidCallback M_Main::s_OnInitAllFinish;
M_Main::ApplicationVoidCallback M_Main::s_OnApplicationUpdate;
M_Main::ApplicationVoidCallback M_Main::s_OnApplicationLateUpdate;
M_Main::ApplicationVoidCallback M_Main::s_OnApplicationFixedUpdate;
M_Main::ApplicationVoidCallback M_Main::s_OnApplicationOnGUI;
M_Main::ApplicationVoidCallback M_Main::s_OnApplicationOnDrawGizmos;

const engine::ClassStatics kClassStatics(&M_Main::ResetStatics);  // on the list every World resets

void M_Main::ResetStatics() {
  main.Reset();
  ui.Reset();
  level.Reset();
  prefeb.Reset();
  runTime = 0.0f;
  shakeing = false;
  s_OnInitAllFinish.Clear();
  s_OnApplicationUpdate.Clear();
  s_OnApplicationLateUpdate.Clear();
  s_OnApplicationFixedUpdate.Clear();
  s_OnApplicationOnGUI.Clear();
  s_OnApplicationOnDrawGizmos.Clear();
}

// --- start-up -------------------------------------------------------------------------------

void M_Main::Awake() {
  Init();
}

void M_Main::Init() {
  main = this;
  ui = UI_Manager;
  prefeb = prefebNeed;
  level = M_Level;

  // Every station of the level is created here, before the HUD and the registry exist; stations
  // read those only when they start.
  if (game::M_Level* loader = M_Level.get()) {
    loader->Init();
  } else {
    world().log().Error("M_Main: no level loader; no level is loaded");
  }
  if (game::UI_Manager* hud = UI_Manager.get()) {
    hud->Init();
  } else {
    world().log().Error("M_Main: no HUD; the coin and level labels stay empty");
  }
  if (PrefebNeed* registry = prefebNeed.get()) {
    registry->Init();
  } else {
    world().log().Error("M_Main: no asset registry");
  }

  // Sized once so a busy level never grows the pools during play.
  world().tweens().SetCapacity(kTweenCapacity);
  world().sequences().Reserve(kSequenceCapacity);

  // Level changes replace only the level object, so this object lives for the whole run as is.

  s_OnInitAllFinish.Add(*this, [this] { InitDelegate(); });
  if (!s_OnInitAllFinish.empty()) s_OnInitAllFinish.Invoke();
}

void M_Main::InitDelegate() {
  s_OnApplicationUpdate.Add(*this, [this] { M_GetInput::UpdateInput(world()); });
}

// --- frame relays ---------------------------------------------------------------------------

void M_Main::Update() {
  if (!s_OnApplicationUpdate.empty()) s_OnApplicationUpdate.Invoke();
  runClock_ += world().time().deltaTime;
  runTime = static_cast<float>(runClock_);
}

void M_Main::LateUpdate() {
  if (!s_OnApplicationLateUpdate.empty()) s_OnApplicationLateUpdate.Invoke();
}

void M_Main::FixedUpdate() {
  if (!s_OnApplicationFixedUpdate.empty()) s_OnApplicationFixedUpdate.Invoke();
  if (shakeing) {
    ++shakeInterval;
    if (shakeInterval >= kShakeSteps) {
      shakeing = false;
      shakeInterval = 0;
    }
  }
}

void M_Main::OnGUI() {
  if (!s_OnApplicationOnGUI.empty()) s_OnApplicationOnGUI.Invoke();
}

void M_Main::OnDrawGizmos() {
  if (!s_OnApplicationOnDrawGizmos.empty()) s_OnApplicationOnDrawGizmos.Invoke();
}

// --- haptic throttle ------------------------------------------------------------------------

void M_Main::Shake(engine::World& world) {
  if (shakeing) return;
  shakeing = true;
  VibratorManager::Trigger(world, engine::HapticKind::Selection);
}

void M_Main::DumpFields(engine::FieldWriter& out) const {
  out.Float("runTime", runTime);
  out.Bool("shakeing", shakeing);
  out.Int("shakeInterval", shakeInterval);
}

}  // namespace game
