#pragma once

#include <string_view>

namespace engine {
class Templates;
}

namespace game {

// Three customers that look different ("Customer0" to "Customer2"), each with five outfits
// (outfit 2 everyday), twelve hand slots, three bag slots a side and a need bubble.
inline constexpr std::string_view kCustomerTemplates[] = {"Customer0", "Customer1", "Customer2"};

void RegisterCustomerTemplates(engine::Templates& templates);

}  // namespace game
