/*
 * Runs the desk from the child counts of its three containers: giving an item a new parent is what
 * changes putNum, working and spawnNum, so there are no counters to keep in step. PutItem fills
 * the input, FixedUpdate starts DoWork when the slot is free, and a timer in DoWork changes the
 * item's kind and passes it to the output. Parents change at once, while tweens bring the position
 * along afterwards.
 */
#include "game/production/maker_desk.h"

#include <string>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/parts.h"
#include "game/production/item_control.h"

namespace game {

namespace {
constexpr std::string_view kDo = "Do";
}

engine::Transform* MakerDesk::Container(int index) const {
  return index >= 0 && index < static_cast<int>(containers.size()) ? containers[static_cast<std::size_t>(index)].get()
                                                                   : nullptr;
}

void MakerDesk::Start() {
  HasPart(*this, containers[kInputPile], "input pile");
  HasPart(*this, containers[kWorkingSlot], "working slot");
  HasPart(*this, containers[kOutputPile], "output pile");
  HasPart(*this, markerSets[kInputMarkers], "input markers");
  HasPart(*this, markerSets[kOutputMarkers], "output markers");
}

MakerDesk* MakerDesk::OfZone(const engine::Transform& zone) {
  const engine::Transform* parent = zone.parent();
  const engine::Transform* desk = parent ? parent->parent() : nullptr;
  return desk ? desk->gameObject().GetComponent<MakerDesk>() : nullptr;
}

int MakerDesk::Count(int container) const {
  const engine::Transform* c = Container(container);
  return c ? c->childCount() : 0;
}

engine::Transform* MakerDesk::Marker(int group, int index) const {
  const engine::Transform* set = group >= 0 && group < static_cast<int>(markerSets.size())
                                     ? markerSets[static_cast<std::size_t>(group)].get()
                                     : nullptr;
  return set ? set->GetChild(index) : nullptr;
}

void MakerDesk::ShowFill() {
  if (engine::Text* label = text.get()) label->text = std::to_string(putNum()) + "/" + std::to_string(putMax);
}

void MakerDesk::PutItem(engine::GameObject* item) {
  engine::Transform* input = Container(kInputPile);
  if (!item || !input || !canPut()) return;
  item->transform().SetParent(input, true);
  // The item is already a child, so putNum() includes it: the first one gives 1 - 1, marker 0.
  if (engine::Transform* marker = Marker(kInputMarkers, putNum() - 1)) {
    world().tweens().Move(item->transform(), marker->position(), kMoveTime);
  }
  ShowFill();
}

engine::GameObject* MakerDesk::TakeItem() const {
  return TopObjectOf(Container(kOutputPile));
}

void MakerDesk::FixedUpdate() {
  // The cap is tested before the new item arrives: with 3 on the output work still starts and can
  // make it 4, and at 4 it waits until the pile shrinks.
  if (!working() && putNum() >= 1 && spawnNum() <= kOutputCap) DoWork();
}

void MakerDesk::DoWork() {
  engine::Transform* input = Container(kInputPile);
  engine::Transform* slot = Container(kWorkingSlot);
  if (!input || !slot || input->childCount() == 0) return;
  if (spawnAnm) spawnAnm->SetBool(kDo, true);
  engine::Transform& item = *TopOf(input);
  // Filling the slot makes working() true, which keeps FixedUpdate from starting a second item.
  item.SetParent(slot, true);
  world().tweens().LocalMove(item, engine::vec3(0.0f), kMoveTime).OnComplete([this] {
    if (spawnAnm) spawnAnm->SetBool(kDo, false);
  });
  engine::Ref<engine::Transform> made(item);
  // Runs alongside the move into the slot, 2.0 against 0.5, so the item arrives well before its
  // kind changes. The item is looked up again through the Ref when the timer ends, and nothing is
  // made if that gives null.
  world().tweens().Float(*this, 0.0f, 1.0f, kWorkTime).OnComplete([this, made] {
    engine::Transform* t = made.get();
    engine::Transform* output = Container(kOutputPile);
    if (!t || !output) return;
    if (auto* control = t->gameObject().GetComponent<ItemControl>()) control->ChangeType(spawnType);
    // This empties the slot, so a later FixedUpdate can start the next item.
    t->SetParent(output, true);
    if (engine::Transform* marker = Marker(kOutputMarkers, spawnNum() - 1)) {
      world().tweens().Move(*t, marker->position(), kMoveTime);
    }
    world().tweens().LocalRotate(*t, engine::vec3(0.0f), kMoveTime);
  });
  // The item has left the input by now, so the label falls as work starts, from 3/4 to 2/4 for
  // example.
  ShowFill();
}

void MakerDesk::DumpFields(engine::FieldWriter& out) const {
  out.String("spawnType", ItemTypeName(spawnType));
  out.Int("putNum", putNum());
  out.Bool("working", working());
  out.Int("spawnNum", spawnNum());
}

}  // namespace game
