/*
 * Credits a fixed number of coins on a key press, while developer keys are on.
 */
#include "game/core/m_get_input.h"

#include "engine/core/world.h"
#include "game/core/developer_keys.h"
#include "game/core/m_coin.h"

namespace game {

void M_GetInput::UpdateInput(engine::World& world) {
  if (DeveloperKeys::On(world) && world.input().GetKeyDown(kAddCoinsKey)) M_Coin::GetCoin(world, kAddedCoins);
}

}  // namespace game
