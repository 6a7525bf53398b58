#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {
class BoxCollider;
class GameObject;
class Text;
class Transform;
class World;
}  // namespace engine

namespace game {

// The building blocks every template is made of.

// An empty child of `parent` at a local position: a group, a slot or a marker of a template.
engine::Transform& AddChild(engine::World& world, engine::Transform& parent, std::string name,
                            engine::vec3 position = engine::vec3(0.0f));

// One coloured shape as a child of `parent`.
engine::GameObject* AddPart(engine::World& world, engine::Transform& parent, std::string name, engine::MeshKind mesh,
                            engine::vec3 position, engine::vec3 size, engine::vec4 color);

// A joint of a shape-built character: an empty child at the hip or shoulder that a pose turns,
// with a capsule limb of `length` hanging below it.
engine::Transform& AddLimb(engine::World& world, engine::Transform& parent, std::string name, engine::vec3 joint,
                           float length, float width, engine::vec4 color);

// A trigger box on `object`, in its local space: the volume a station or a hand reacts through.
engine::BoxCollider* AddTriggerVolume(engine::GameObject& object, engine::vec3 size,
                                      engine::vec3 centre = engine::vec3(0.0f));

// What a station occupies: a child of `parent` that is carved out of the navmesh (`size`, standing on
// the floor at `centre`) and holds a solid box `kSolidMargin` smaller on each side, so the player's
// move slides along it without catching on every corner. While the station grows in, the player is
// moved out of the box (PushOut). Returns the child.
inline constexpr float kSolidMargin = 0.15f;
engine::GameObject* AddFootprint(engine::World& world, engine::Transform& parent, engine::vec3 centre,
                                 engine::vec3 size);

// A world-space label (a small canvas facing the camera's way) with one text; returns the text.
engine::Text* AddWorldLabel(engine::World& world, engine::Transform& parent, std::string name, std::string text,
                            engine::vec3 position, float scale = 0.01f);

}  // namespace game
