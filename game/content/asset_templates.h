#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

class PrefebNeed;

// Stand-in shapes for the asset registry until the stations bring their own.
inline constexpr std::string_view kLevelUpEffectTemplate = "LevelUpEffect";
inline constexpr std::string_view kReactionTemplates[] = {"EmojiHappy", "EmojiLove", "EmojiAngry"};

void RegisterAssetTemplates(engine::World& world);

// Fills the registry's per-build lists: pad icons and captions, customer wish icons, reaction
// effects, the level-up effect, the money object (registered with the money templates) and the
// clothes material.
void FillAssetRegistry(PrefebNeed& registry);

}  // namespace game
