/*
 * Counts the upgrades of two worker groups and tells the subscribers after each one. A raise
 * increments first and invokes refreshAI second, so a callback that reads LevelOf gets the new
 * level; aiLevel stays unset until Init has run.
 */
#include "game/npc/ai_level_control.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"

namespace game {

engine::Ref<AILevelControl> AILevelControl::aiLevel;

const engine::ClassStatics kClassStatics(&AILevelControl::ResetStatics);  // on the list every World resets

void AILevelControl::ResetStatics() {
  aiLevel.Reset();
}

void AILevelControl::RaiseWorkLevel1() {
  ++workLevel1;
  ReFreshAI();
}

void AILevelControl::RaiseWorkLevel3() {
  ++workLevel3;
  ReFreshAI();
}

void AILevelControl::ReFreshAI() {
  refreshAI.Invoke();
}

void AILevelControl::Init(int, int) {
  aiLevel = this;
}

void AILevelControl::DumpFields(engine::FieldWriter& out) const {
  out.Int("workLevel1", workLevel1);
  out.Int("workLevel3", workLevel3);
}

}  // namespace game
