#include "game/player/ui_control.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "game/core/m_main.h"
#include "game/core/parts.h"
#include "game/core/ui_manager.h"
#include "game/player/desktop_drive.h"

namespace game {

using engine::vec2;
using engine::vec3;

engine::Ref<UI_Control> UI_Control::ui_Control;

const engine::ClassStatics kClassStatics(&UI_Control::ResetStatics);  // on the list every World resets

void UI_Control::ResetStatics() { ui_Control.Reset(); }

void UI_Control::Init() { ui_Control = this; }

namespace {

bool TouchStartedOrMoved(const engine::Input& input) {
  if (input.touchCount() == 0) return false;
  const engine::TouchPhase phase = input.GetTouch(0).phase;
  return phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved;
}

vec3 Normalized(vec3 v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : vec3(0.0f);
}

}  // namespace

void UI_Control::FindReferences() {
  // The HUD's canvas; a joystick placed on some other canvas (a test scene) uses the one it is on.
  engine::Transform* canvas = nullptr;
  if (UI_Manager* hud = M_Main::ui.get()) {
    canvas = hud->canvas.get();
    UICamera = hud->uiCamera;
    // From now on this component runs the press test, so the HUD's own copy of it stands down.
    hud->pressTest = false;
  }
  if (!canvas) {
    if (engine::Canvas* root = engine::Canvas::RootOf(gameObject())) {
      canvas = &root->transform();
      UICamera = canvas->gameObject().GetComponentInChildren<engine::Camera>(true);
    }
  }
  if (canvas) cvsRect = canvas->gameObject().GetComponent<engine::RectTransform>();
}

void UI_Control::Start() {
  FindReferences();
  if (!cvsRect) world().log().Warning("UI_Control: no canvas found; the joystick cannot read the pointer");
  HasPart(*this, bigCircle, "base circle");
  HasPart(*this, circle, "knob circle");
}

void UI_Control::PressTest() {
  const engine::Input& input = world().input();
  const bool touchTest = TouchStartedOrMoved(input);
  if (!touchTest && !input.GetMouseButtonDown(0)) return;
  engine::EventSystem& events = engine::EventSystem::Of(world());
  // Any touch at all means the question is asked for the first finger, not the mouse.
  UI_Manager::InUI = input.touchCount() > 0 ? events.IsPointerOverGameObject(input.GetTouch(0).fingerId)
                                            : events.IsPointerOverGameObject();
  if (engine::Text* text = pressLabel.get()) text->text = UI_Manager::InUI ? "on" : "out";
}

void UI_Control::Update() {
  const engine::Input& input = world().input();
  PressTest();
  // The on-screen stick would only mislead while keys or a gamepad drive.
  if (DesktopDrive::Read(input)) {
    speed = 0.0f;
    dir = vec3(0.0f);
    CloseControl();
    return;
  }

  if (engine::RectTransform* canvas = cvsRect.get()) {
    vec2 local;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas, input.mousePosition(),
                                                                         UICamera.get(), local)) {
      _pos = local;
    }
  }

  // Placed on every press, even one over a button, so a finger sliding off a button tracks from
  // where the press began.
  if (input.GetMouseButtonDown(0)) {
    pressPoint_ = vec3(_pos, 0.0f);
    if (engine::RectTransform* base = bigCircle.get()) base->transform().SetLocalPosition(pressPoint_);
  }

  if (UI_Manager::InUI) {
    CloseControl();
    return;
  }
  if (input.GetMouseButton(0)) FixPos();
  if (input.GetMouseButtonUp(0)) {
    speed = 0.0f;
    CloseControl();
  }
}

void UI_Control::FixPos() {
  engine::RectTransform* base = bigCircle.get();
  engine::RectTransform* knob = circle.get();
  if (!base || !knob) return;
  // While the press sat on a button the circles were closed every frame; tracking that starts now
  // begins where the press did, with no direction carried over from an earlier press.
  const bool starting = !base->gameObject().activeSelf();
  if (world().input().GetMouseButton(0)) SetShown(true);
  if (starting) {
    base->transform().SetLocalPosition(pressPoint_);
    dir = vec3(0.0f);
  }

  const vec3 p(_pos, 0.0f);
  const vec3 b = base->transform().localPosition();
  const float distance = glm::length(p - b);
  if (distance < kRadius) {
    knob->transform().SetLocalPosition(p);
    speed = distance / kRadius;
  } else {
    speed = 1.0f;
    knob->transform().SetLocalPosition(b + Normalized(p - b) * kRadius);
    // The base follows last frame's direction, so it lags a frame behind the knob.
    base->transform().SetLocalPosition(b + Normalized(dir) * kBaseStep);
  }
  dir = knob->transform().localPosition() - base->transform().localPosition();
  dir.z = 0.0f;
}

void UI_Control::SetShown(bool shown) {
  if (engine::RectTransform* base = bigCircle.get()) base->gameObject().SetActive(shown);
  if (engine::RectTransform* knob = circle.get()) knob->gameObject().SetActive(shown);
}

void UI_Control::CloseControl() {
  SetShown(false);
  if (engine::RectTransform* base = bigCircle.get()) base->transform().SetLocalPosition(vec3(0.0f));
  if (engine::RectTransform* knob = circle.get()) knob->transform().SetLocalPosition(vec3(0.0f));
}

bool UI_Control::IsOverUi_Android() const {
  const engine::Input& input = world().input();
  if (!TouchStartedOrMoved(input)) return false;
  return engine::EventSystem::Of(world()).IsPointerOverGameObject(input.GetTouch(0).fingerId);
}

void UI_Control::DumpFields(engine::FieldWriter& out) const {
  out.Float("speed", speed);
  out.Vec3("dir", dir);
  out.Vec3("_pos", vec3(_pos, 0.0f));
}

}  // namespace game
