#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class Templates;
class Transform;
class Text;
class World;
}  // namespace engine

namespace game {

// The template every spawner instantiates: ItemControl on the root, the nine looks below it.
inline constexpr std::string_view kItemTemplate = "Item";

void RegisterItemTemplate(engine::Templates& templates);

// One coloured shape as a child of `parent`: the building block of the production templates.
engine::GameObject* AddPart(engine::World& world, engine::Transform& parent, std::string name,
                            engine::MeshKind mesh, engine::vec3 position, engine::vec3 size,
                            engine::vec4 color);

// A world-space label (a small canvas facing the camera's way) with one text; returns the text.
engine::Text* AddWorldLabel(engine::World& world, engine::Transform& parent, std::string name, std::string text,
                            engine::vec3 position, float scale = 0.01f);

}  // namespace game
