/*
 * Keeps one position tween running per object: the constructor starts them all, and Frame advances
 * them and has StartLeg replace each finished one.
 */
#include "bench/core/tween_load.h"

#include "engine/core/game_object.h"

namespace bench {

TweenLoad::TweenLoad(engine::World& world) : world_(world), tweens_(kObjects), legs_(kObjects, 0) {
  objects_.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) objects_.emplace_back(world.CreateObject("o"));
  for (int i = 0; i < kObjects; ++i) StartLeg(i);
}

void TweenLoad::StartLeg(int i) {
  // Even legs go out, odd ones home. Object 8 goes to (8, 1, 3) in 1.1 s; the varied durations
  // spread the restarts over frames.
  const engine::vec3 away(static_cast<float>(i % 17), 1.0f, static_cast<float>(i % 5));
  const engine::vec3 to = legs_[i] % 2 == 0 ? away : engine::vec3(0.0f);
  tweens_[i] = world_.tweens().Move(objects_[i]->transform(), to, 1.0f + static_cast<float>(i % 7) * 0.1f);
  ++legs_[i];
}

void TweenLoad::Frame() {
  world_.tweens().Update(kFrame);
  for (int i = 0; i < kObjects; ++i) {
    if (!tweens_[i].IsActive()) StartLeg(i);
  }
}

}  // namespace bench
