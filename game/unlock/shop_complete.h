#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

namespace game {

struct NormalData;

// What a finished shop achieved, shown over the next one.
struct ShopSummary {
  int seconds = 0;        // game time played on it, across restarts
  int coinsEarned = 0;    // paid into its pads, plus the wallet left, less the start money
  int stationsBuilt = 0;

  // From the finished shop's record, the wallet and the stored play time (plus `unsavedSeconds`),
  // before the next-level step wipes them.
  static ShopSummary Of(engine::World& world, const NormalData& record, float unsavedSeconds = 0.0f);
};

// "2:45:10", "12:05", "0:42".
std::string PlayTimeText(int seconds);

// The HUD's "shop complete" panel: hidden until a shop is finished, then shown over the new shop
// until a tap. It also keeps the shop's play time in the store ("ShopSeconds"), which the
// next-level step's wipe sets back to 0 with the rest of the progress. The seconds ride along with
// the store's other changes and never make it dirty themselves, so an idle shop writes nothing.
class ShopComplete final : public engine::Component {
 public:
  static constexpr std::string_view kSecondsKey = "ShopSeconds";

  // Set per build.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> stationsText;

  void Show(const ShopSummary& summary);
  bool shown() const;
  // Play time not yet in the store.
  float unsavedSeconds() const { return unsaved_; }

  std::string TypeName() const override { return "ShopComplete"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  float unsaved_ = 0.0f;   // play time not yet added to the store
  std::int64_t shownFrame_ = -1;  // the frame the panel came up, whose tap does not close it
};

}  // namespace game
