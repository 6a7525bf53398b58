#pragma once

#include <string_view>

namespace engine {
class Templates;
}

namespace game {

// The template every spawner instantiates: ItemControl on the root, the nine looks below it.
inline constexpr std::string_view kItemTemplate = "Item";

void RegisterItemTemplate(engine::Templates& templates);

}  // namespace game
