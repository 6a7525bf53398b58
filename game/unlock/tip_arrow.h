#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AllTrigger;
class Trigger;

// Guidance for a player who has lost the thread: while the pad to go to next is off screen, an
// arrow at the screen's edge points at it with its price beside it. The pad is one already paid
// into (fewest coins left first), else the cheapest on offer. The tips switch turns it off, and
// it stands aside while a thief runs off with money.
//
// The arrow object is a child of a screen canvas anchored at its centre; this component sits on an
// object that stays active so it can show and hide the arrow.
class TipArrow final : public engine::Component {
 public:
  static constexpr float kPriceOffset = 110.0f;   // from the arrow towards the screen centre
  static constexpr float kChooseSeconds = 0.25f;  // how often the pad to point at is chosen again

  // Set per build.
  engine::Ref<engine::GameObject> arrow;      // shown and hidden; moved along the edge
  engine::Ref<engine::RectTransform> canvas;  // the screen canvas the arrow is laid out on
  engine::Ref<engine::RectTransform> pointer; // the arrow image, turned towards the pad
  engine::Ref<engine::RectTransform> tag;     // the price's back, kept on the screen side of the arrow
  engine::Ref<engine::Text> price;

  // The pad pointed at (or to be pointed at once off screen), or null.
  Trigger* target() const;

  std::string TypeName() const override { return "TipArrow"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  AllTrigger* Builder();
  void Choose();
  // False when the pad is on screen or nothing can place the arrow.
  bool Place(const Trigger& pad);

  // What the arrow was last placed from: while none of it changes, the arrow stays as it is.
  struct PlacedFrom {
    engine::Ref<Trigger> pad;
    engine::Ref<engine::Camera> camera;
    std::uint64_t padPose = 0;
    std::uint64_t cameraPose = 0;
    glm::ivec2 screen{0};
    int price = -1;
    bool shown = false;
    bool operator==(const PlacedFrom&) const = default;
  };
  PlacedFrom PlacingFor(const Trigger& pad) const;

  PlacedFrom placed_;
  engine::Ref<AllTrigger> builder_;
  engine::Ref<engine::GameObject> builderLevel_;  // the level object builder_ was found in
  engine::Ref<Trigger> target_;
  double chosenAt_ = -1.0;
};

}  // namespace game
