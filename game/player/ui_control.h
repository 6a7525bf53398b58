#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The floating joystick: shown where a press outside the UI begins, it follows the drag and turns
// it into a direction and a deflection that the player's movement reads. It also runs the HUD's
// press test and publishes the answer in UI_Manager::InUI.
//
// Layout: child 0 is the base (outer ring), child 1 the knob, child 2 the "on"/"out" label. The
// joystick object sits at the canvas origin unscaled, so canvas-local points are its children's
// local positions.
class UI_Control final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -1;
  static constexpr float kRadius = 50.0f;        // canvas units: knob clamp and full deflection
  static constexpr float kBaseStep = 5.0f;       // canvas units per frame the base trails the thumb
  static constexpr float kOutputScale = 0.02f;   // 1 / kRadius: a knob on the rim gives length 1

  static engine::Ref<UI_Control> ui_Control;
  static void ResetStatics();

  // Found when the component starts: the HUD's canvas and UI camera.
  engine::Ref<engine::RectTransform> cvsRect;
  engine::Ref<engine::Camera> UICamera;
  // Handed over by the joystick's template.
  engine::Ref<engine::RectTransform> circle;     // the knob
  engine::Ref<engine::RectTransform> bigCircle;  // the base
  engine::Ref<engine::Text> pressLabel;          // a development aid: "on" over the UI, else "out"

  engine::vec3 dir{0.0f};  // knob minus base, canvas units; z stays 0
  float speed = 0.0f;      // deflection, 0 to 1
  engine::vec2 _pos{1.0f, 1.0f};  // the pointer in canvas-local units, refreshed every frame

  // dir scaled so that a knob on the rim gives length 1; x screen-right, y screen-up.
  engine::vec3 GetDir() const { return dir * kOutputScale; }
  void CloseControl();
  // One frame of drag handling while the button is held.
  void FixPos();
  bool IsOverUi_Android() const;
  void Init();

  std::string TypeName() const override { return "UI_Control"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Start() override;
  void Update() override;

 private:
  void PressTest();
  void SetShown(bool shown);
  void FindReferences();

  engine::vec3 pressPoint_{0.0f};  // where the current press began, canvas-local
};

}  // namespace game
