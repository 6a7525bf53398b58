#pragma once

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace bench {

// The level the finished-shop benchmarks load, with a record that has paid every pad but the
// next-level one: every station, 6 customers and 4 staff.
inline constexpr std::string_view kShopLevel = "Level1";
inline constexpr int kShopCustomers = 6;
inline constexpr int kShopStaff = 4;

// Writes that record as the save file of the data folder `dataDir`. False when it could not.
bool WriteFinishedShopRecord(const std::string& dataDir);

// Starts the game on the finished shop and plays until all the staff and the full number of
// customers are about (at most two minutes of play), then `extraSeconds` more so every station
// reaches its steady stream. False, with the reason, when the shop did not come up.
bool StartFinishedShop(engine::World& world, const std::string& dataDir, float extraSeconds, std::string& why);

struct ShopCensus {
  int customers = 0;
  int staff = 0;
};
// Customers and staff in the level now.
ShopCensus CountShop();

}  // namespace bench
