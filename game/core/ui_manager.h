#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PadPriceTag;
class ShopComplete;
class UI_Control;

// The HUD: the coin label with its pulsing icon and the level label.
//
// Layout: child 0 of the HUD object is the canvas, and the canvas's child 0 carries the UI camera
// (both handed to it by the HUD template); the coin icon is child 0 of the coin label's parent.
class UI_Manager final : public engine::Component {
 public:
  static constexpr int kCanvasChild = 0;
  static constexpr int kUiCameraChild = 0;  // of the canvas
  static constexpr int kCoinIconChild = 0;  // of the coin label's parent

  // Set per build.
  engine::Ref<engine::Transform> canvas;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<game::UI_Control> UI_Control;  // the joystick, published by Init
  engine::Ref<ShopComplete> shopComplete;     // shown over the next shop when one is finished
  engine::Ref<PadPriceTag> padPriceTag;       // the price of the pad underfoot, clear of the thumb
  // Until the joystick runs the press test, the HUD runs the same test itself so that the settings
  // panel can tell a tap on the playfield from a tap on a button. The joystick switches it off.
  bool pressTest = true;

  static engine::Ref<engine::Text> CoinText;
  // The latest press or touch move began over a UI widget.
  static bool InUI;

  static void ResetStatics();

  // Sets the text of CoinText.
  static void SetCoin(std::string_view coin);
  // Sets the local scale of the coin icon.
  static void SetCoinScale(engine::vec3 coinScale);
  // The coin icon, or null when there is no HUD.
  static engine::Transform* CoinIcon();

  // Called by start-up only: publishes the joystick and the coin label, then shows the stored
  // balance.
  void Init();

  std::string TypeName() const override { return "UI_Manager"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Update() override;
};

}  // namespace game
