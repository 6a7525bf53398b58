/*
 * Picks one offered pad and points an arrow at it from the edge of the screen. LateUpdate drives
 * it all: Choose refreshes the target from the current level's builder and record, PlacingFor
 * gathers what the arrow's place depends on, and Place runs only when that differs from the last
 * time.
 */
#include "game/unlock/tip_arrow.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/economy.h"
#include "game/core/edge_arrow.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/save_records.h"
#include "game/core/tips_btn_ui.h"
#include "game/player/player_move.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "game/unlock/trigger_type.h"

namespace game {

using engine::vec3;

namespace {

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
  const PadPrices& prices = GameEconomy(world()).prices;
  Trigger* cheapest = nullptr;
  Trigger* started = nullptr;
  for (int kind = 0; kind < kTriggerTypeCount; ++kind) {
    const auto type = static_cast<TriggerType>(kind);
    const int count = static_cast<int>(PriceEntries(*record, type).size());
    for (int num = 0; num < count; ++num) {
      Trigger* pad = builder->Pad(type, num);
      if (!pad || !Offered(*pad)) continue;
      if (!cheapest || pad->needNum < cheapest->needNum) cheapest = pad;
      // Compared with the fresh price to tell whether coins have gone in. A pad with 40 left of
      // 100 counts as started and beats an untouched one priced 30, which is only the cheapest. On
      // equal prices the first one found stays.
      if (pad->needNum < FreshPrice(prices, type, num) && (!started || pad->needNum < started->needNum)) started = pad;
    }
  }
  target_ = started ? started : cheapest;
}

bool TipArrow::Place(const Trigger& pad) {
  engine::RectTransform* area = canvas.get();
  engine::RectTransform* image = pointer.get();
  engine::GameObject* shown = arrow.get();
  engine::RectTransform* back = tag.get();
  engine::Text* label = price.get();
  if (!area || !image || !back || !shown || !label) return false;
  const auto place = EdgeArrow::Place(world(), *shown, *image, *area, pad.transform().position());
  if (!place) return false;
  // The offset follows the inward direction from the edge, so the price stays on the screen side
  // whichever edge the arrow sits on.
  back->transform().SetLocalPosition(vec3(place->inward * kPriceOffset, 0.0f));
  label->text = std::to_string(pad.needNum);
  return true;
}

void TipArrow::LateUpdate() {
  engine::GameObject* shown = arrow.get();
  if (!shown) return;
  // A thief on the run is the more urgent arrow.
  const PlayerMove* player = PlayerMove::playerMove.get();
  // Hiding here leaves placed_ untouched, so when tips return with nothing moved, the arrow comes
  // back from placed_.shown without being placed again.
  if (!TipsBtnUI::TipsEnable(world()) || (player && player->ChasedThief())) {
    if (shown->activeSelf()) shown->SetActive(false);
    return;
  }
  const double now = world().time().time;
  Trigger* pad = target_.get();
  // A target that has been paid or hidden is replaced at once; the interval only delays a switch
  // between pads that are still on offer.
  if (chosenAt_ < 0.0 || now - chosenAt_ >= kChooseSeconds || !pad || !Offered(*pad)) {
    Choose();
    chosenAt_ = now;
    pad = target_.get();
  }
  bool show = false;
  if (pad) {
    PlacedFrom from = PlacingFor(*pad);
    // shown is a result of placing and not an input. Copying the old value first makes the
    // comparison below depend on the inputs alone.
    from.shown = placed_.shown;
    if (from == placed_) {
      show = placed_.shown;
    } else {
      show = Place(*pad);
      from.shown = show;
      placed_ = from;
    }
  }
  if (shown->activeSelf() != show) shown->SetActive(show);
}

TipArrow::PlacedFrom TipArrow::PlacingFor(const Trigger& pad) const {
  PlacedFrom from;
  // The const is cast away only because the Ref holds a mutable pad; the pad itself is not changed
  // here.
  from.pad = const_cast<Trigger*>(&pad);
  // Pose versions stand in for comparing whole transforms: a changed number means the pad or the
  // camera has moved.
  from.padPose = pad.transform().poseVersion();
  const PlayerMove* player = PlayerMove::playerMove.get();
  if (player) from.camera = player->mainCamera;
  if (const engine::Camera* camera = from.camera.get()) from.cameraPose = camera->transform().poseVersion();
  from.screen = world().device().ScreenSize();
  from.price = pad.needNum;
  return from;
}

void TipArrow::DumpFields(engine::FieldWriter& out) const {
  const Trigger* pad = target_.get();
  out.String("target", pad ? std::string(TriggerTypeName(pad->type)) + " " + std::to_string(pad->typeNum) : "");
}

}  // namespace game
