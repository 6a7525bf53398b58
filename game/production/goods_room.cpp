/*
 * Reserves `held` of the goods template in the world, at start.
 */
#include "game/production/goods_room.h"

#include "engine/core/world.h"

namespace game {

void GoodsRoom::Start() { world().Reserve(goodsPF, held); }

}  // namespace game
