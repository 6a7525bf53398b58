#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace bench_render {

// A stand-in for the finished shop, built from the engine alone: 9 shelves with their goods, 12
// spawners, 7 maker desks, 2 cashier desks with money piles, 6 customers, 4 staff and the player,
// 49 unlock pads with world-space price labels, walls, decor, and a HUD. Parts share a few dozen
// materials, as the templates do; a few leaves dissolve.
class ShopScene {
 public:
  explicit ShopScene(engine::World& world);

  // Moves the player and its camera along the walk through the shop, `t` in [0, 1).
  void WalkTo(float t);

  int meshRenderers() const { return meshRenderers_; }

 private:
  engine::GameObject* Part(engine::Transform& parent, int mesh, engine::vec3 position, engine::vec3 size, int material);
  engine::GameObject* Character(engine::Transform& parent, engine::vec3 position, int shirt);
  void Shelf(engine::Transform& parent, engine::vec3 position, int goods);
  void Spawner(engine::Transform& parent, engine::vec3 position, int index);
  void MakerDesk(engine::Transform& parent, engine::vec3 position, int goods);
  void CashierDesk(engine::Transform& parent, engine::vec3 position);
  void UnlockPad(engine::Transform& parent, engine::vec3 position, int price);
  void Hud();

  engine::World& world_;
  std::vector<std::shared_ptr<engine::Material>> materials_;
  std::vector<engine::vec3> walk_;
  engine::GameObject* player_ = nullptr;
  engine::GameObject* camera_ = nullptr;
  int meshRenderers_ = 0;
};

}  // namespace bench_render
