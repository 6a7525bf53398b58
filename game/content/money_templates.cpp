#include "game/content/money_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/template_parts.h"
#include "game/money/money_add_one.h"
#include "game/money/money_take.h"
#include "game/money/money_trigger.h"
#include "game/money/start_coin.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr vec4 kMoneyGreen{0.35f, 0.72f, 0.35f, 1.0f};
constexpr vec4 kBand{0.93f, 0.9f, 0.75f, 1.0f};
// The money object is modelled small and brought to size by its root's scale; the pad payment
// flight sets the same scale, and the collections shrink it from there.
constexpr float kMoneyScale = 10.0f;

// Slot markers: a tidy stack of 3 x 2 bundles, eight layers high.
constexpr int kSlotColumns = 3;
constexpr int kSlotRows = 2;
constexpr int kSlotLayers = 8;
constexpr vec3 kSlotSpacing{1.3f, 0.42f, 0.7f};
constexpr vec3 kPileVolume{5.0f, 3.0f, 3.6f};

// Start money: coins in a loose ring, each with the volume that starts the collection; a ring of
// six is this wide, and each further coin widens it a little.
constexpr int kStartCoins = 6;
constexpr float kStartRing = 1.2f;
constexpr float kRingPerCoin = 0.1f;
constexpr vec3 kTakeVolume{0.4f, 0.6f, 0.4f};  // in the coin's own (scaled) space
constexpr vec3 kTakeCentre{0.0f, -0.1f, 0.0f};

engine::GameObject* BuildMoney(World& world) {
  engine::GameObject* money = world.CreateObject(std::string(kMoneyTemplate));
  money->transform().SetLocalScale(vec3(kMoneyScale));
  money->AddComponent<engine::MeshRenderer>(MeshKind::RoundedBox, kMoneyGreen)->size = MoneyAddOne::kBodySize;
  AddPart(world, money->transform(), "Band", MeshKind::Box, vec3(0.0f), vec3(0.02f, 0.042f, 0.062f), kBand);
  return money;
}

engine::GameObject* BuildLooseMoney(World& world) {
  engine::GameObject* money = BuildMoney(world);
  money->SetName(std::string(kLooseMoneyTemplate));
  MoneyAddOne::MakeLoose(*money);
  return money;
}

}  // namespace

engine::GameObject* BuildStartMoney(World& world, int coins) {
  engine::GameObject* heap = world.CreateObject(std::string(kStartMoneyTemplate));
  const float ring = kStartRing + kRingPerCoin * static_cast<float>(std::max(0, coins - kStartCoins));
  for (int i = 0; i < coins; ++i) {
    engine::GameObject* coin = BuildMoney(world);
    coin->SetName("StartCoin" + std::to_string(i));
    coin->transform().SetParent(&heap->transform(), false);
    const float angle = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(coins));
    coin->transform().SetLocalPosition(vec3(ring * std::sin(angle), StartCoin::kBobLow, ring * std::cos(angle)));
    engine::GameObject* zone = world.CreateObject("Take", &coin->transform());
    AddTriggerVolume(*zone, kTakeVolume, kTakeCentre);
    zone->AddComponent<MoneyTake>();
  }
  heap->AddComponent<StartCoin>();
  return heap;
}

void RegisterMoneyTemplates(engine::Templates& templates) {
  templates.Register(std::string(kMoneyTemplate), BuildMoney);
  templates.Register(std::string(kLooseMoneyTemplate), BuildLooseMoney);
  templates.Register(std::string(kStartMoneyTemplate),
                     [](World& world) { return BuildStartMoney(world, kStartCoins); });
}

MoneyTrigger& AddMoneyPile(World& world, Transform& desk, vec3 at) {
  engine::GameObject* pile = world.CreateObject("MoneyPile", &desk);
  pile->transform().SetLocalPosition(at);
  AddTriggerVolume(*pile, kPileVolume, vec3(0.0f, kPileVolume.y * 0.5f, 0.0f));

  Transform& slots = AddChild(world, desk, "MoneySlots", at);
  // Centred on the pile's place, the bottom layer resting on the desk's floor.
  const vec3 centring{kSlotSpacing.x * (kSlotColumns - 1) * 0.5f, -kSlotSpacing.y * 0.5f,
                      kSlotSpacing.z * (kSlotRows - 1) * 0.5f};
  for (int layer = 0; layer < kSlotLayers; ++layer) {
    for (int row = 0; row < kSlotRows; ++row) {
      for (int column = 0; column < kSlotColumns; ++column) {
        AddChild(world, slots, "Slot", vec3(column, layer, row) * kSlotSpacing - centring);
      }
    }
  }

  auto* trigger = pile->AddComponent<MoneyTrigger>();
  trigger->moneyPF = std::string(kMoneyTemplate);
  trigger->slots = &slots;
  return *trigger;
}

}  // namespace game
