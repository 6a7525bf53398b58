/*
 * Repeats a pad's remaining price beside the character while the joystick knob is on screen. Pads
 * register through Stand and Leave, and LateUpdate then decides each frame whether the tag shows,
 * with Place both testing the conditions and moving the tag.
 */
#include "game/unlock/pad_price_tag.h"

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "game/player/player_move.h"
#include "game/player/ui_control.h"
#include "game/unlock/trigger.h"

namespace game {

using engine::vec2;
using engine::vec3;

void PadPriceTag::Start() {
  if (!tag || !price || !canvas) {
    world().log().Warning("PadPriceTag: '" + gameObject().name() + "' lacks its tag, price or canvas");
  }
  if (engine::GameObject* shown = tag.get()) shown->SetActive(false);
}

void PadPriceTag::Stand(Trigger& pad) { pad_ = &pad; }

void PadPriceTag::Leave(const Trigger& pad) {
  // Stepping from one pad to another can bring the new pad's Stand before the old pad's Leave, so
  // only the pad still registered may clear the entry.
  if (pad_.get() == &pad) pad_.Reset();
}

Trigger* PadPriceTag::standingOn() const { return pad_.get(); }

bool PadPriceTag::Place(const Trigger& pad) {
  const UI_Control* joystick = UI_Control::ui_Control.get();
  const engine::RectTransform* knob = joystick ? joystick->circle.get() : nullptr;
  // Only a thumb on the screen can cover the pad; once it lifts, the pad shows its own price.
  if (!knob || !knob->gameObject().activeInHierarchy()) return false;
  const PlayerMove* player = PlayerMove::playerMove.get();
  const engine::Camera* camera = player ? player->mainCamera.get() : nullptr;
  const engine::RectTransform* area = canvas.get();
  engine::GameObject* shown = tag.get();
  if (!camera || !area || !shown) return false;
  const vec2 screen = vec2(world().device().ScreenSize());
  const vec3 feet = camera->WorldToScreenPoint(player->transform().position(), screen);
  vec2 local;
  // A depth of 0 or less means the feet are behind the camera, where the projected point would be
  // meaningless.
  if (feet.z <= 0.0f ||
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, vec2(feet), nullptr, local)) {
    return false;
  }
  // Both the joystick and this tag sit at the canvas origin, so their local points compare.
  const float knobY = knob->transform().localPosition().y;
  // With the knob at y -300 and the feet at -100, side is 1 and the tag goes to -100 + 190 = 90,
  // above the character.
  const float side = knobY <= local.y ? 1.0f : -1.0f;
  // Keeps the tag 120 units inside the top and bottom edges: a canvas 1920 high gives a range of
  // -840 to 840.
  const float half = area->rect().size().y * 0.5f - 120.0f;
  const float y = std::clamp(local.y + side * kOffset, -half, half);
  shown->transform().SetLocalPosition(vec3(local.x, y, 0.0f));
  if (engine::Text* text = price.get()) text->text = std::to_string(pad.needNum);
  return true;
}

void PadPriceTag::LateUpdate() {
  engine::GameObject* shown = tag.get();
  if (!shown) return;
  const Trigger* pad = pad_.get();
  // Place stands last because it moves the tag and writes the price; the cheaper tests spare that
  // work for a pad with nothing to show.
  const bool show = pad && !pad->unlock && pad->needNum > 0 && pad->gameObject().activeInHierarchy() && Place(*pad);
  if (shown->activeSelf() != show) shown->SetActive(show);
}

void PadPriceTag::DumpFields(engine::FieldWriter& out) const {
  const Trigger* pad = pad_.get();
  out.Bool("standing", pad != nullptr);
}

}  // namespace game
