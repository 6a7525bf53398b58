#include "app/autoplay/thumb.h"

#include "app/script_player.h"
#include "engine/core/world.h"

namespace app::autoplay {

using engine::vec2;

void Thumb::Apply(engine::World& world, std::optional<vec2> push) {
  engine::Input& input = world.input();
  // Reference pixels to this screen's pixels, as scripts are played.
  const vec2 scale = vec2(world.device().ScreenSize()) / kReferenceScreen;
  if (!push) {
    if (down_) input.QueueMouseUp(0, at_);
    down_ = false;
    return;
  }
  const vec2 anchor = kAnchor * scale;
  if (!down_) {
    // The stick's base lands where the thumb does; it moves the character from the next frame.
    down_ = true;
    at_ = anchor;
    input.QueueMouseDown(0, at_);
    return;
  }
  const float length = glm::length(*push);
  const vec2 deflection = length > 1.0f ? *push / length : *push;
  at_ = anchor + deflection * kReach * scale;
  input.QueueMouseMove(at_);
}

}  // namespace app::autoplay
