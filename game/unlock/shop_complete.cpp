/*
 * Sums up a finished shop, formats the result and shows it on a panel, while counting the shop's
 * play time. Update collects frame time in unsaved_ and moves whole seconds to the store;
 * ShopSummary::Of adds the stored seconds to those its caller passes in, so none are lost between
 * two saves.
 */
#include "game/unlock/shop_complete.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "game/core/economy.h"
#include "game/core/game_services.h"
#include "game/core/m_coin.h"
#include "game/core/save_records.h"
#include "game/unlock/trigger_type.h"

namespace game {

ShopSummary ShopSummary::Of(engine::World& world, const NormalData& record, float unsavedSeconds) {
  ShopSummary summary;
  summary.seconds = GameStore(world).GetInt(ShopComplete::kSecondsKey, 0) + static_cast<int>(unsavedSeconds);
  const Economy& economy = GameEconomy(world);
  long paid = 0;
  for (int kind = 0; kind < kTriggerTypeCount; ++kind) {
    const auto type = static_cast<TriggerType>(kind);
    const std::span<const int> left = PriceEntries(record, type);
    for (int num = 0; num < static_cast<int>(left.size()); ++num) {
      const int price = FreshPrice(economy.prices, type, num);
      // The record holds what is still owed, so the paid part is the fresh price less that: a pad
      // priced 50 with 20 left adds 30. A negative entry counts as fully paid.
      const int owed = std::max(left[static_cast<std::size_t>(num)], 0);
      paid += std::max(price - owed, 0);
      if (owed == 0 && BuildsStation(type)) ++summary.stationsBuilt;
    }
  }
  // Coins spent plus coins in hand, less the starting gift: 300 paid, 40 in the wallet and 100 at
  // the start give 240 earned.
  const long earned = paid + M_Coin::Coin(world) - economy.startMoney;
  // Clamped while still a long, so the narrowing to int gets a bounded value and a negative total
  // shows as 0.
  summary.coinsEarned = static_cast<int>(std::clamp(earned, 0L, static_cast<long>(NormalData::kMaxPrice) * 100));
  return summary;
}

std::string PlayTimeText(int seconds) {
  seconds = std::max(seconds, 0);
  const int hours = seconds / 3600;
  // For 9910 seconds this gives 165 % 60 = 45, with 2 hours and 10 seconds around it: "2:45:10".
  const int minutes = seconds / 60 % 60;
  const int rest = seconds % 60;
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
  return std::to_string(minutes) + ":" + two(rest);
}

void ShopComplete::Start() {
  if (!panel || !timeText || !coinsText || !stationsText) {
    world().log().Warning("ShopComplete: '" + gameObject().name() + "' lacks its panel or one of its three lines");
  }
  if (engine::GameObject* shownPanel = panel.get()) shownPanel->SetActive(false);
}

void ShopComplete::Show(const ShopSummary& summary) {
  engine::GameObject* shownPanel = panel.get();
  if (!shownPanel) return;
  if (engine::Text* t = timeText.get()) t->text = "Time played  " + PlayTimeText(summary.seconds);
  if (engine::Text* t = coinsText.get()) t->text = "Coins earned  " + std::to_string(summary.coinsEarned);
  if (engine::Text* t = stationsText.get()) t->text = "Stations built  " + std::to_string(summary.stationsBuilt);
  shownPanel->SetActive(true);
  shownFrame_ = world().time().frameCount;
}

bool ShopComplete::shown() const {
  const engine::GameObject* shownPanel = panel.get();
  return shownPanel && shownPanel->activeSelf();
}

void ShopComplete::Update() {
  // Whole seconds join the store whenever it has other changes to save.
  unsaved_ += world().time().deltaTime;
  engine::KeyValueStore& store = GameStore(world());
  if (unsaved_ >= 1.0f && store.Dirty()) {
    // The fraction stays behind for the next round: 2.6 seconds add 2 to the store and leave 0.6.
    const int whole = static_cast<int>(std::floor(unsaved_));
    unsaved_ -= static_cast<float>(whole);
    store.SetInt(kSecondsKey, store.GetInt(kSecondsKey, 0) + whole);
  }
  // A tap in the frame that opened the panel is still reported as pressed, and without the frame
  // test it could close the panel at once.
  if (!shown() || world().time().frameCount == shownFrame_) return;
  const engine::Input& input = world().input();
  const bool tapped =
      input.GetMouseButtonDown(0) || (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began);
  if (tapped) panel->SetActive(false);
}

void ShopComplete::DumpFields(engine::FieldWriter& out) const { out.Bool("shown", shown()); }

}  // namespace game
