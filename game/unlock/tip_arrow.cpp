#include "game/unlock/tip_arrow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/save_records.h"
#include "game/core/tips_btn_ui.h"
#include "game/player/player_move.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "game/unlock/trigger_type.h"

namespace game {

using engine::vec2;
using engine::vec3;

namespace {

// A pad's full price as a fresh shop asks it; a pad asking less has been paid into.
int FullPrice(TriggerType type, int typeNum) {
  static const NormalData kFresh;
  const std::span<int> prices = PriceEntries(const_cast<NormalData&>(kFresh), type);
  return typeNum >= 0 && typeNum < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(typeNum)] : 0;
}

bool Offered(const Trigger& pad) {
  return pad.gameObject().activeInHierarchy() && !pad.unlock && pad.needNum > 0;
}

}  // namespace

Trigger* TipArrow::target() const { return target_.get(); }

void TipArrow::Start() {
  if (!arrow || !canvas || !pointer || !tag || !price) {
    world().log().Warning("TipArrow: '" + gameObject().name() + "' lacks its arrow, canvas, pointer, tag or price; no tips");
  }
  if (engine::GameObject* shown = arrow.get()) shown->SetActive(false);
}

AllTrigger* TipArrow::Builder() {
  const M_Level* loader = M_Main::level.get();
  engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
  if (!level) return nullptr;
  // Found again only when a replay or a level jump puts a new level in place.
  if (builderLevel_.get() != level || !builder_) {
    builderLevel_ = level;
    builder_ = AllTrigger::OfLevel(*level);
    target_.Reset();
    chosenAt_ = -1.0;
  }
  return builder_.get();
}

void TipArrow::Choose() {
  target_.Reset();
  AllTrigger* builder = Builder();
  NormalData* record = builder ? builder->record() : nullptr;
  if (!record) return;
  Trigger* cheapest = nullptr;
  Trigger* started = nullptr;
  for (int kind = 0; kind < kTriggerTypeCount; ++kind) {
    const auto type = static_cast<TriggerType>(kind);
    const int count = static_cast<int>(PriceEntries(*record, type).size());
    for (int num = 0; num < count; ++num) {
      Trigger* pad = builder->Pad(type, num);
      if (!pad || !Offered(*pad)) continue;
      if (!cheapest || pad->needNum < cheapest->needNum) cheapest = pad;
      if (pad->needNum < FullPrice(type, num) && (!started || pad->needNum < started->needNum)) started = pad;
    }
  }
  target_ = started ? started : cheapest;
}

bool TipArrow::Place(const Trigger& pad) {
  const PlayerMove* player = PlayerMove::playerMove.get();
  const engine::Camera* camera = player ? player->mainCamera.get() : nullptr;
  engine::RectTransform* area = canvas.get();
  engine::RectTransform* image = pointer.get();
  engine::GameObject* shown = arrow.get();
  engine::RectTransform* back = tag.get();
  engine::Text* label = price.get();
  if (!camera || !area || !image || !back || !shown || !label) return false;

  const vec2 screen = vec2(world().device().ScreenSize());
  const vec3 projected = camera->WorldToScreenPoint(pad.transform().position(), screen);
  vec2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, vec2(projected), nullptr, local)) {
    return false;
  }
  const vec2 half = area->rect().size() * 0.5f;
  const bool inFront = projected.z > 0.0f;
  if (inFront && std::abs(local.x) < half.x - kOnScreenMargin && std::abs(local.y) < half.y - kOnScreenMargin) {
    return false;
  }
  // Behind the camera the projection mirrors through the centre.
  vec2 toward = inFront ? local : -local;
  if (glm::length(toward) < 1e-3f) toward = vec2(0.0f, -1.0f);
  // The edge of the free band: inside the screen, below the HUD's top row.
  const float right = std::max(half.x - kEdgeInset, 1.0f);
  const float top = std::max(half.y - kTopInset, 1.0f);
  const float bottom = std::max(half.y - kBottomInset, 1.0f);
  const float reachX = right / std::max(std::abs(toward.x), 1e-6f);
  const float reachY = (toward.y > 0.0f ? top : bottom) / std::max(std::abs(toward.y), 1e-6f);
  const vec2 at = toward * std::min(reachX, reachY);

  shown->transform().SetLocalPosition(vec3(at, 0.0f));
  // The sprite points up; turned about the screen's normal.
  const float degrees = glm::degrees(std::atan2(toward.y, toward.x)) - 90.0f;
  image->transform().SetLocalRotation(engine::math::FromEuler(vec3(0.0f, 0.0f, degrees)));
  const vec2 inward = -glm::normalize(toward) * kPriceOffset;
  back->transform().SetLocalPosition(vec3(inward, 0.0f));
  label->text = std::to_string(pad.needNum);
  return true;
}

void TipArrow::LateUpdate() {
  engine::GameObject* shown = arrow.get();
  if (!shown) return;
  if (!TipsBtnUI::TipsEnable(world())) {
    if (shown->activeSelf()) shown->SetActive(false);
    return;
  }
  const double now = world().time().time;
  Trigger* pad = target_.get();
  if (chosenAt_ < 0.0 || now - chosenAt_ >= kChooseSeconds || !pad || !Offered(*pad)) {
    Choose();
    chosenAt_ = now;
    pad = target_.get();
  }
  const bool show = pad && Place(*pad);
  if (shown->activeSelf() != show) shown->SetActive(show);
}

void TipArrow::DumpFields(engine::FieldWriter& out) const {
  const Trigger* pad = target_.get();
  out.String("target", pad ? std::string(TriggerTypeName(pad->type)) + " " + std::to_string(pad->typeNum) : "");
}

}  // namespace game
