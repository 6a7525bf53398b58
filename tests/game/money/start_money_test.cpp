/*
 * Steps a small world and checks how money reaches, or leaves, the player. A test places a
 * template, moves a body onto it, steps, and then reads flags, positions and the wallet through
 * coins(). The start heap pays out and stores its key in the step that takes it, so the coin
 * flights after that are only for show. A loose pick-up works the other way round and pays when
 * its flight ends, while the pad payment flight leaves the wallet alone.
 */
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/key_value_store.h"
#include "game/content/money_templates.h"
#include "game/core/prefeb_need.h"
#include "game/money/money_add_one.h"
#include "game/money/start_coin.h"
#include "game/player/player_move.h"
#include "tests/game/money/money_fixture.h"

namespace money_test {
namespace {

using engine::vec3;
using game::StartCoin;

class StartMoneyTest : public MoneyTest {
 protected:
  // The result of GetComponent is dereferenced unchecked, so the template must carry StartCoin on
  // its root object.
  StartCoin& PlaceStartMoney(vec3 at = vec3(0.0f)) {
    engine::GameObject* heap = world.Instantiate(game::kStartMoneyTemplate, at, engine::math::Identity());
    return *heap->GetComponent<StartCoin>();
  }
  static int Shown(const StartCoin& heap) {
    int shown = 0;
    for (const engine::Transform* coin : heap.transform().children()) shown += coin->gameObject().activeSelf() ? 1 : 0;
    return shown;
  }
};

TEST_F(StartMoneyTest, StartMoneyGivesOneCoinPerCoinOncePerLevel) {
  engine::Transform& player = MakePlayer();
  StartCoin& heap = PlaceStartMoney();
  const int count = heap.transform().childCount();
  ASSERT_GT(count, 1);
  StepSteps(5);
  EXPECT_FALSE(heap.take);

  // What a quit, a pause or a kill at any moment would leave for the next start: the wallet plus
  // the heap shown again (all of it while the key is missing, none once it is stored).
  auto afterARestart = [&] { return coins() + (store().HasKey(StartCoin::kTakenKey) ? 0 : count); };
  // Before the take this is 0 + count, afterwards count + 0. Any other sum would mean a restart at
  // that moment loses coins or pays them twice.
  EXPECT_EQ(afterARestart(), count);
  player.SetPosition(heap.transform().position());
  StepSteps(1);
  EXPECT_TRUE(heap.take);
  // The whole heap and the key changed together and were saved at once.
  EXPECT_EQ(coins(), count);
  ASSERT_TRUE(store().HasKey(StartCoin::kTakenKey));
  // The stored value is 0, so it is the presence of the key that marks the heap as taken.
  EXPECT_EQ(store().GetInt(StartCoin::kTakenKey), 0);
  EXPECT_FALSE(store().Dirty());

  // Then the coins fly in turn; every one that lands is hidden.
  std::vector<int> shown;
  // The cap of 200 steps turns a coin that never lands into a failure below instead of an endless
  // loop.
  for (int step = 0; step < 200 && Shown(heap) > 0; ++step) {
    StepSteps(1);
    EXPECT_EQ(afterARestart(), count) << "step " << step;
    // Only changes are recorded, so three coins give 3, 2, 1, 0. Two landing in the same step
    // would skip a number and leave the list too short.
    if (shown.empty() || shown.back() != Shown(heap)) shown.push_back(Shown(heap));
  }
  EXPECT_EQ(Shown(heap), 0);
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(count) + 1);  // one at a time: count, count - 1, ... 0
  EXPECT_EQ(coins(), count);
  StepSeconds(1.0f);  // standing on
  EXPECT_EQ(coins(), count);

  // Started again in the same level: hidden, and never collected again.
  StartCoin& again = PlaceStartMoney(vec3(0.0f, 0.0f, 10.0f));
  // Checked before any step, so the heap must already be hidden when Instantiate returns.
  EXPECT_FALSE(again.gameObject().activeSelf());
  player.SetPosition(again.transform().position());
  StepSeconds(1.0f);
  EXPECT_EQ(coins(), count);

  // The next level wipes the store and brings the start money back.
  store().DeleteAll();
  EXPECT_TRUE(PlaceStartMoney(vec3(0.0f, 0.0f, -10.0f)).gameObject().activeSelf());
}

TEST_F(StartMoneyTest, EachCoinFliesToWherePlayerWasAsItSetOff) {
  engine::Transform& player = MakePlayer();
  StartCoin& heap = PlaceStartMoney();
  player.SetPosition(heap.transform().position());
  StepSteps(1);
  ASSERT_TRUE(heap.take);
  engine::Transform& last = *heap.transform().GetChild(heap.transform().childCount() - 1);
  const float scale = last.localScale().x;
  // The player walks off before the last coin sets off; it flies to the new place.
  const vec3 later(6.0f, 0.0f, 0.0f);
  player.SetPosition(later);
  // The last of n coins sets off n - 1 staggers after the take; the extra 0.01 s makes sure its
  // target is fixed before the player moves again.
  StepSeconds(StartCoin::kStagger * static_cast<float>(heap.transform().childCount() - 1) + 0.01f);
  player.SetPosition(vec3(-30.0f, 0.0f, 0.0f));  // it does not follow
  // With the 0.01 s above, this stops about 0.02 s short of landing, which is why the end position
  // and scale are compared loosely.
  StepSeconds(StartCoin::kFlyTime - 0.03f);
  EXPECT_NEAR(glm::distance(last.position(), later + vec3(0.0f, StartCoin::kRiseHeight, 0.0f)), 0.0f, 0.2f);
  EXPECT_NEAR(last.localScale().x, scale * StartCoin::kShrink, 0.05f);
}

TEST_F(StartMoneyTest, CoinsSpinAndBobTogetherUntilTaken) {
  StartCoin& heap = PlaceStartMoney();
  const vec3 firstAt = heap.transform().GetChild(0)->localPosition();
  for (float until : {0.5f, 1.7f, 2.6f, 3.9f}) {
    // The listed values are absolute world times, so only the remainder is stepped.
    StepSeconds(until - static_cast<float>(world.time().time));
    const double t = world.time().time;
    const float m = static_cast<float>(std::fmod(t, 4.0));
    // Height climbs from 1 to 3 in two seconds and sinks back in the next two: 1.7 s gives 2.7,
    // 2.6 s gives 2.4.
    const float height = m <= 2.0f ? 1.0f + m : 5.0f - m;
    const float yaw = static_cast<float>(std::fmod(t * 50.0, 360.0));
    for (const engine::Transform* coin : heap.transform().children()) {
      EXPECT_NEAR(coin->localPosition().y, height, 1e-3f) << t;
      const vec3 facing = coin->localRotation() * vec3(0.0f, 0.0f, 1.0f);
      // Passing the expected yaw through atan2 folds it into the same range as the measured one:
      // at 3.9 s, 195 degrees becomes -165.
      EXPECT_NEAR(std::atan2(facing.x, facing.z), std::atan2(std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw))),
                  1e-3f)
          << t;
    }
  }
  const vec3 nowAt = heap.transform().GetChild(0)->localPosition();
  EXPECT_EQ(nowAt.x, firstAt.x);
  EXPECT_EQ(nowAt.z, firstAt.z);
}

TEST_F(StartMoneyTest, LoosePickUpIsTakenOnceByTheFirstPlayerBody) {
  engine::GameObject* money = world.Instantiate(game::kLooseMoneyTemplate, vec3(0.0f), engine::math::Identity());
  auto* loose = money->GetComponent<game::MoneyAddOne>();
  ASSERT_NE(loose, nullptr);
  // The Ref turns false once the object is destroyed, which the raw pointer cannot show.
  engine::Ref<engine::GameObject> ref(money);

  engine::Transform& worker = MakeBody("Worker", "Worker");
  worker.SetPosition(vec3(0.0f, -1.0f, 0.0f));
  StepSteps(3);
  EXPECT_FALSE(loose->isGet);

  engine::Transform& player = MakeBody("PlayerHand", "Player");
  player.SetPosition(vec3(0.5f, -1.0f, 0.0f));
  StepSteps(1);
  ASSERT_TRUE(loose->isGet);
  StepSteps(1);  // removals take effect at the end of the frame
  EXPECT_EQ(money->GetComponent<engine::Rigidbody>(), nullptr);
  const auto boxes = money->GetComponents<engine::BoxCollider>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->isTrigger);

  // A second player body arrives in mid-flight; it must neither redirect the coin to x = -0.5 nor
  // earn another one.
  engine::Transform& second = MakeBody("PlayerRoot", "Player");
  second.SetPosition(vec3(-0.5f, -1.0f, 0.0f));
  // Stops just before the flight ends, while the object still exists and nothing has been paid.
  StepSeconds(game::MoneyAddOne::kFlyTime - 0.06f);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(glm::distance(money->transform().position(), vec3(0.5f, 3.0f, 0.0f)), 0.0f, 0.1f);
  EXPECT_EQ(coins(), 0);
  StepSeconds(0.1f);
  EXPECT_EQ(coins(), 1);
  EXPECT_FALSE(ref);
  StepSteps(10);
  EXPECT_EQ(coins(), 1);
}

TEST_F(StartMoneyTest, PadPaymentFlightPopsTowardsTheCameraAndDropsThroughThePad) {
  // Names the template for the payment money, so it has to be set before OnLoseMoney runs.
  game::PrefebNeed::money = std::string(game::kMoneyTemplate);
  engine::Transform& player = MakePlayer();
  player.SetPosition(vec3(5.0f, 0.0f, 5.0f));
  StepSteps(1);
  const std::size_t before = world.roots().size();
  const int wallet = coins();

  game::PlayerMove::playerMove->OnLoseMoney();
  ASSERT_EQ(world.roots().size(), before + 1);
  // The root count grew by exactly one, so the last root is taken to be the new money.
  engine::Transform& money = *world.roots().back();
  const vec3 start = player.position() + vec3(0.0f, 3.0f, 0.0f);
  EXPECT_EQ(money.position(), start);
  EXPECT_EQ(money.localScale(), vec3(10.0f));

  const vec3 towardCamera = glm::normalize(player.GetChild(1)->position() - player.position());
  engine::Ref<engine::Transform> ref(money);
  float furthest = 0.0f;
  float lowest = start.y;
  while (ref && world.time().time < 2.0) {
    StepSteps(1);
    // The step may have destroyed the money, so the reference must not be read before this check.
    if (!ref) break;
    // The dot product measures only the travel along the camera direction, so the later drop
    // hardly hides the peak of the pop.
    furthest = std::max(furthest, glm::dot(money.position() - start, towardCamera));
    lowest = std::min(lowest, money.position().y);
  }
  EXPECT_FALSE(ref);
  EXPECT_NEAR(furthest, 5.0f, 0.6f);
  EXPECT_LT(lowest, 0.0f);
  EXPECT_EQ(coins(), wallet);
}

}  // namespace
}  // namespace money_test
