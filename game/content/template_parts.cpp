/*
 * Supplies the small construction helpers that the templates are assembled from. Each creates or
 * extends an object, sets its local placement and returns the piece a caller may want to adjust
 * further. AddChild and AddPart are the base, and AddLimb is composed from them.
 */
#include "game/content/template_parts.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/push_out.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

Transform& AddChild(World& world, Transform& parent, std::string name, vec3 position) {
  engine::GameObject* object = world.CreateObject(std::move(name), &parent);
  object->transform().SetLocalPosition(position);
  return object->transform();
}

engine::GameObject* AddFootprint(World& world, Transform& parent, vec3 centre, vec3 size) {
  engine::GameObject* footprint = world.CreateObject("Footprint", &parent);
  footprint->transform().SetLocalPosition(centre);
  // Boxes are placed by their middle, so half the height lifts them to stand on the floor: a
  // size.y of 2 gives 1.
  const vec3 middle(0.0f, size.y * 0.5f, 0.0f);
  auto* obstacle = footprint->AddComponent<engine::NavObstacle>();
  obstacle->size = size;
  obstacle->center = middle;
  auto* solid = footprint->AddComponent<engine::BoxCollider>();
  // A 5.0 by 2.6 footprint gets a solid box of 4.7 by 2.3. The floor of 0.1 keeps a very narrow
  // footprint from ending up with a zero or negative width.
  solid->size =
      vec3(std::max(0.1f, size.x - 2.0f * kSolidMargin), size.y, std::max(0.1f, size.z - 2.0f * kSolidMargin));
  solid->center = middle;
  // A station grows in on its pad, round the player who paid for it.
  auto* push = footprint->AddComponent<PushOut>();
  // Takes the solid box, not the larger navmesh cut-out, since the solid box is what would hold
  // the player.
  push->size = solid->size;
  push->center = middle;
  return footprint;
}

engine::GameObject* AddPart(World& world, Transform& parent, std::string name, MeshKind mesh, vec3 position, vec3 size,
                            vec4 color) {
  engine::GameObject* part = world.CreateObject(std::move(name), &parent);
  part->transform().SetLocalPosition(position);
  auto* renderer = part->AddComponent<engine::MeshRenderer>(mesh, color);
  // The size goes to the renderer and not to the transform's scale, so anything later parented to
  // the part is not stretched.
  renderer->size = size;
  return part;
}

Transform& AddLimb(World& world, Transform& parent, std::string name, vec3 joint, float length, float width,
                   vec4 color) {
  Transform& pivot = AddChild(world, parent, std::move(name), joint);
  // The capsule's y size is half its length, and its centre hangs the same distance below the
  // joint. With length 0.8 it is centred at -0.4 and reaches from the joint to -0.8, so turning
  // the pivot swings it from the top.
  AddPart(world, pivot, "Limb", MeshKind::Capsule, vec3(0.0f, -length * 0.5f, 0.0f), vec3(width, length * 0.5f, width),
          color);
  return pivot;
}

engine::BoxCollider* AddTriggerVolume(engine::GameObject& object, vec3 size, vec3 centre) {
  auto* volume = object.AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  volume->size = size;
  volume->center = centre;
  return volume;
}

engine::Text* AddWorldLabel(World& world, Transform& parent, std::string name, std::string text, vec3 position,
                            float scale) {
  engine::GameObject* canvasObject = world.CreateObject(std::move(name), &parent);
  canvasObject->transform().SetLocalPosition(position);
  canvasObject->transform().SetLocalEulerAngles(vec3(45.0f, 0.0f, 0.0f));  // toward the shop camera
  canvasObject->transform().SetLocalScale(vec3(scale));
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  // In canvas units: at the default scale of 0.01 the label covers 3 by 1.2 world units.
  canvasObject->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::vec2(300.0f, 120.0f));
  engine::GameObject* textObject = world.CreateObject("Text", &canvasObject->transform());
  auto* rect = textObject->AddComponent<engine::RectTransform>();
  rect->Stretch();
  auto* label = textObject->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = 80;
  label->bold = true;
  label->color = vec4(1.0f);
  // Tied to the font size so the rim keeps its proportion; at 80 it is 4.8.
  label->outlineWidth = 0.06f * static_cast<float>(label->fontSize);  // white on pastel floors needs a rim
  return label;
}

}  // namespace game
