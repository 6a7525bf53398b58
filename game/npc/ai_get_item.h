#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class OnlyTake;
class SpawnOri;

// A pick-up point in a station's template: where a worker stands to load, and what it loads
// from. Numbers 0, 7 and 13 mark raw-material spawners (wool, silk, cotton); any other number a
// maker desk's output zone. It registers with the level's registry when it wakes.
class AIGetItem final : public engine::Component {
 public:
  static constexpr int kWoolSpawners = 0;
  static constexpr int kSilkSpawners = 7;
  static constexpr int kCottonSpawners = 13;

  int num = 0;
  engine::Ref<engine::Transform> getTrans;
  engine::Ref<SpawnOri> spawnori;  // served by numbers 0, 7, 13
  engine::Ref<OnlyTake> take;      // served by every other number

  bool IsSpawnerPoint() const { return num == kWoolSpawners || num == kSilkSpawners || num == kCottonSpawners; }
  bool CanGet() const;
  // The item to load, still on its holder; the caller re-parents it at once. Null when none.
  engine::GameObject* TakeItem();
  // Where to stand: getTrans, or the point itself when the template gave none.
  engine::vec3 GetPos() const;

  std::string TypeName() const override { return "AIGetItem"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
};

}  // namespace game
