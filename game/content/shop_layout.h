#pragma once

#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "game/core/economy.h"
#include "game/content/cashier_desk_templates.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_worker.h"
#include "game/unlock/trigger_type.h"

namespace game {

// The shop: the level every level number plays. The numbers below are where things stand in
// world space (the level sits at the origin). Stations face -z, so the zones a character stands in
// lie on the camera's side. docs/levels.md draws the plan.
//
// Three production lines side by side, west to east: wool, silk, cotton. Each line has its farm in
// the north row, its maker desks in the workshop row, its shelves on the shop floor and the
// checkout in the south. A pad sits where what it builds will stand.
inline constexpr std::string_view kShopThiefTemplate = "ShopThief";

namespace shop_level {

// Rows (z of the station origins).
inline constexpr float kFarmZ = 24.0f;
inline constexpr float kWorkshopZ = 13.0f;
inline constexpr float kShelfZ = 2.0f;

// The main hall and the south-east annex that holds the second checkout (x from, x to, z from, z to).
struct Area {
  float x0, x1, z0, z1;
  engine::vec3 Centre() const { return {(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f}; }
  engine::vec2 Size() const { return {x1 - x0, z1 - z0}; }
};
inline constexpr Area kHall{2.0f, 140.0f, -22.0f, 46.0f};
inline constexpr Area kAnnex{108.0f, 140.0f, -60.0f, -22.0f};

// The markers of the builder's groups, by pad number (the order of TriggerType).
// The desks stand where the registry's customers queue for them by default.
inline constexpr engine::vec3 kCashierDeskPads[] = {AIAllPos::kCashierStands[0] - desk_layout::kCustomerStand,
                                                    AIAllPos::kCashierStands[1] - desk_layout::kCustomerStand};
// Where the hired cashiers of the two desks stand (world space).
inline constexpr engine::vec3 kCashierPosts[] = {kCashierDeskPads[0] + desk_layout::kCashierAt,
                                                 kCashierDeskPads[1] + desk_layout::kCashierAt};
inline constexpr engine::vec3 kShelfPads[] = {
    {14.0f, 0.0f, kShelfZ},  {22.0f, 0.0f, kShelfZ},  {30.0f, 0.0f, kShelfZ},   // wool, yarn, sweater
    {55.0f, 0.0f, kShelfZ},  {63.0f, 0.0f, kShelfZ},  {71.0f, 0.0f, kShelfZ},   // silk, thread, dress
    {103.0f, 0.0f, kShelfZ}, {111.0f, 0.0f, kShelfZ}, {119.0f, 0.0f, kShelfZ},  // cotton, fabric, shirt
};
inline constexpr engine::vec3 kSpawnerPads[] = {
    {9.0f, 0.0f, kFarmZ},  {17.0f, 0.0f, kFarmZ},  {25.0f, 0.0f, kFarmZ},  {33.0f, 0.0f, kFarmZ},   // sheep
    {51.0f, 0.0f, kFarmZ}, {59.0f, 0.0f, kFarmZ},  {67.0f, 0.0f, kFarmZ},  {75.0f, 0.0f, kFarmZ},   // silkworms
    {99.0f, 0.0f, kFarmZ}, {107.0f, 0.0f, kFarmZ}, {115.0f, 0.0f, kFarmZ}, {123.0f, 0.0f, kFarmZ},  // cotton
};
inline constexpr engine::vec3 kMakerDeskPads[] = {
    {11.0f, 0.0f, kWorkshopZ},  {23.0f, 0.0f, kWorkshopZ},  {35.0f, 0.0f, kWorkshopZ},  // yarn, sweater, yarn
    {55.0f, 0.0f, kWorkshopZ},  {67.0f, 0.0f, kWorkshopZ},                              // thread, dress
    {103.0f, 0.0f, kWorkshopZ}, {115.0f, 0.0f, kWorkshopZ},                             // fabric, shirt
};
// Between the shelves and the workshop of the wool line, where the player walks anyway.
inline constexpr engine::vec3 kPlayerLevelPads[] = {{17.0f, 0.0f, 7.5f}, {29.0f, 0.0f, 7.5f}};
// Hiring: the shelf and maker workers by the staff door, the cashiers beside their desks.
inline constexpr engine::vec3 kWorkerPads[] = {
    {21.0f, 0.0f, 36.0f}, {33.0f, 0.0f, -17.0f}, {37.0f, 0.0f, 36.0f}, {121.0f, 0.0f, -55.0f}};
// Worker upgrades in two rows east of the staff door; only one pad of a row shows at a time.
inline constexpr engine::vec3 kWorkerLevel1From{45.0f, 0.0f, 35.0f};
inline constexpr engine::vec3 kWorkerLevel3From{45.0f, 0.0f, 41.5f};
inline constexpr float kUpgradeStep = 6.5f;
inline constexpr engine::vec3 kNextLevelPad{131.0f, 0.0f, 8.0f};
inline constexpr float kPadSize = 4.0f;       // the floor graphic of a station pad, world units
inline constexpr float kSmallPadSize = 3.0f;  // upgrades and staff

// Where the characters walk.
inline constexpr engine::vec3 kShelfStand{0.0f, 0.0f, -2.0f};  // from a shelf: the middle of its volume
inline constexpr engine::vec3 kCustomerDoors[] = {{6.0f, 0.0f, -19.0f}, {44.0f, 0.0f, -19.0f}};
inline constexpr engine::vec3 kStaffEntry = AIWorker::kEntryPoint;  // where hired staff come in
inline constexpr engine::vec3 kTrashPoint = AIWorker::kTrashPoint;  // where workers throw leftovers
inline constexpr engine::vec3 kTrashBinAt{15.0f, 0.0f, 29.2f};  // the bin just behind it
inline constexpr engine::vec3 kThiefIn{6.0f, 0.0f, -19.0f};     // the west customer door
inline constexpr engine::vec3 kThiefTake{29.0f, 0.0f, -13.0f};  // beside the first desk's pile

// The player and the start money, a few steps south of the first pad.
inline constexpr engine::vec3 kPlayerAt{23.0f, 0.0f, -17.0f};
inline constexpr engine::vec3 kStartMoneyAt{18.5f, 0.0f, -14.5f};
// The heap holds the economy's start money; this is the shop's own.
inline constexpr int kStartCoins = Economy::kStartMoney;

// The registry's sizes: nine shelf places, every pick-up slot the workers read, the desks' inputs.
inline constexpr int kShelfPlaces = 9;
inline constexpr int kPickUpSlots = 19;
inline constexpr int kDropOffSlots = 6;

// Marker k of a kind's group, for the pads of the default record (the upgrade rows are computed,
// the rest are listed above).
engine::vec3 PadMarker(TriggerType type, int k);
// The floor graphic's width of a kind's pads.
float PadSize(TriggerType type);

}  // namespace shop_level
}  // namespace game
