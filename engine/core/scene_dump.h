#pragma once

#include <string>

namespace engine {

class World;

// The scene tree as pretty JSON: one entry per object with name, tag, own active flag, world
// position, local scale, components (type and shown fields) and children in order.
std::string DumpScene(World& world);

}  // namespace engine
