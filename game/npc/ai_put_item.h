#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class MakerDesk;

// A drop-off point in a maker desk's template, two levels below the desk: where a worker stands
// to feed it. It registers with the level's registry when it wakes.
class AIPutItem final : public engine::Component {
 public:
  int num = 0;
  engine::Ref<engine::Transform> putTrans;

  bool CanPut() const;
  // Hands the item to the desk's input; nothing when the desk is gone.
  void PutItem(engine::GameObject* item);
  // Where to stand: putTrans, or the point itself when the template gave none.
  engine::vec3 GetPos() const;

  std::string TypeName() const override { return "AIPutItem"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;

 private:
  engine::Ref<MakerDesk> makerDesk;
};

}  // namespace game
