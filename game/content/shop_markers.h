#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class AILevelControl;
class AllTrigger;

// The shop's expansion builder under `level`: the marker holder with a marker for every pad of the
// default record (shop_layout.h), and the builder with its nine groups in the kinds' order.
AllTrigger& BuildShopBuilder(engine::World& world, engine::Transform& level, AILevelControl& levels);

}  // namespace game
