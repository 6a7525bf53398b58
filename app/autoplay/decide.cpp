#include "app/autoplay/decide.h"

#include <algorithm>
#include <functional>

#include "game/unlock/trigger_type.h"

namespace app::autoplay {

using engine::vec2;
using engine::vec3;
using game::ItemType;

namespace {

constexpr float kSameSpot = 0.75f;   // two areas this close are the same thing seen again
constexpr float kThiefArea = 1.0f;   // half size of the spot a chase heads for
constexpr float kMoneyArea = 0.35f;  // a loose coin is taken by walking over it
constexpr float kMovedThief = 6.0f;  // a thief is the same one if it is this close to where it was
constexpr float kKeyTie = 1e-3f;
constexpr int kLineStages = 2;  // a good is at most two desks away from its raw material
// How much a pad's price weighs when choosing what to buy next: upgrades make what is there
// faster, stations and hires grow the shop, and the next level is what the shop is for.
constexpr float kUpgradeWeight = 3.0f;
constexpr float kNextLevelWeight = 0.5f;

float Distance(vec3 a, vec3 b) {
  return glm::length(vec2(a.x - b.x, a.z - b.z));
}

bool SameSpot(vec3 a, vec3 b) {
  return Distance(a, b) < kSameSpot;
}

bool Avoided(const std::vector<vec3>& avoid, vec3 p) {
  return std::any_of(avoid.begin(), avoid.end(), [&](vec3 a) { return SameSpot(a, p); });
}

// The candidate with the lowest key; ties drawn with `rng`, so each seed plays its own game.
template <class T>
const T* PickBy(const std::vector<const T*>& candidates, const std::function<float(const T&)>& key,
                std::mt19937_64& rng) {
  if (candidates.empty()) return nullptr;
  float best = key(*candidates.front());
  for (const T* c : candidates) best = std::min(best, key(*c));
  std::vector<const T*> tied;
  for (const T* c : candidates) {
    if (key(*c) <= best + kKeyTie) tied.push_back(c);
  }
  std::uniform_int_distribution<std::size_t> pick(0, tied.size() - 1);
  return tied[pick(rng)];
}

template <class T, class Keep>
std::vector<const T*> Filter(const std::vector<T>& all, const std::vector<vec3>& avoid, Keep keep) {
  std::vector<const T*> out;
  for (const T& item : all) {
    if (keep(item) && !Avoided(avoid, item.area.centre)) out.push_back(&item);
  }
  return out;
}

Goal At(Task task, const Area& area, ItemType kind = ItemType::i10) {
  Goal g;
  g.task = task;
  g.area = area;
  g.kind = kind;
  return g;
}

bool Carries(const PlayerView& p, ItemType kind) {
  return std::find(p.carried.begin(), p.carried.end(), kind) != p.carried.end();
}

bool HandFull(const PlayerView& p) {
  return static_cast<int>(p.carried.size()) >= p.capacity;
}

// Where to pick up goods of `kind`, or what the desk making them lacks, down to the raw material.
std::optional<Goal> SourceFor(const ShopView& view, ItemType kind, const std::vector<vec3>& avoid, std::mt19937_64& rng,
                              int depth = 0) {
  const vec3 at = view.player->at;
  if (game::Stage(kind) == 0) {
    auto ready = Filter(view.spawners, avoid, [&](const SpawnerView& s) { return s.kind == kind && s.ready > 0; });
    const SpawnerView* s = PickBy<SpawnerView>(
        ready, [&](const SpawnerView& v) { return Distance(v.area.centre, at); }, rng);
    if (s) return At(Task::Fetch, s->area, kind);
    return std::nullopt;
  }
  std::vector<const MakerView*> made;
  for (const MakerView& m : view.makers) {
    if (m.out == kind && m.outputCount > 0 && !Avoided(avoid, m.output.centre)) made.push_back(&m);
  }
  const MakerView* m = PickBy<MakerView>(
      made, [&](const MakerView& v) { return Distance(v.output.centre, at); }, rng);
  if (m) return At(Task::Fetch, m->output, kind);
  if (depth >= kLineStages) return std::nullopt;
  for (const MakerView& desk : view.makers) {
    if (desk.out != kind || desk.inputCount >= desk.inputMax) continue;
    if (auto input = SourceFor(view, desk.in, avoid, rng, depth + 1)) return input;
  }
  return std::nullopt;
}

std::optional<Goal> Deliver(const ShopView& view, const std::vector<vec3>& avoid, std::mt19937_64& rng) {
  const PlayerView& p = *view.player;
  auto shelves = Filter(view.shelves, avoid, [&](const ShelfView& s) { return s.count < s.max && Carries(p, s.kind); });
  if (const ShelfView* s = PickBy<ShelfView>(
          shelves, [](const ShelfView& v) { return float(v.count); }, rng)) {
    return At(Task::Stock, s->area, s->kind);
  }
  std::vector<const MakerView*> desks;
  for (const MakerView& m : view.makers) {
    if (m.inputCount < m.inputMax && Carries(p, m.in) && !Avoided(avoid, m.input.centre)) desks.push_back(&m);
  }
  if (const MakerView* m = PickBy<MakerView>(
          desks, [](const MakerView& v) { return float(v.inputCount); }, rng)) {
    return At(Task::Feed, m->input, m->in);
  }
  return std::nullopt;
}

std::optional<Goal> FetchForShortestShelf(const ShopView& view, const std::vector<vec3>& avoid, std::mt19937_64& rng) {
  std::vector<const ShelfView*> short_;
  for (const ShelfView& s : view.shelves) {
    if (s.count < s.max) short_.push_back(&s);
  }
  // Shortest first; equally short shelves in an order drawn from the seed.
  std::shuffle(short_.begin(), short_.end(), rng);
  std::stable_sort(short_.begin(), short_.end(),
                   [](const ShelfView* a, const ShelfView* b) { return a->count < b->count; });
  for (const ShelfView* s : short_) {
    if (auto source = SourceFor(view, s->kind, avoid, rng)) return source;
  }
  return std::nullopt;
}

float PadWeight(const PadView& pad) {
  using T = game::TriggerType;
  const bool upgrade = pad.type == T::playerLevel || game::IsWorkerUpgrade(pad.type);
  const float weight = upgrade ? kUpgradeWeight : pad.type == T::nextLevel ? kNextLevelWeight : 1.0f;
  return weight * static_cast<float>(pad.price);
}

const PileView* FullestPile(const ShopView& view, const std::vector<vec3>& avoid, int atLeast, std::mt19937_64& rng) {
  auto piles = Filter(view.piles, avoid, [&](const PileView& p) { return p.count >= atLeast; });
  return PickBy<PileView>(
      piles, [](const PileView& p) { return -float(p.count); }, rng);
}

std::optional<Goal> LooseMoney(const ShopView& view, const std::vector<vec3>& avoid) {
  const vec3 at = view.player->at;
  std::optional<vec3> nearest;
  for (vec3 m : view.looseMoney) {
    if (Avoided(avoid, m)) continue;
    if (!nearest || Distance(m, at) < Distance(*nearest, at)) nearest = m;
  }
  if (!nearest) return std::nullopt;
  return At(Task::CollectMoney, Area{*nearest, vec2(kMoneyArea)});
}

}  // namespace

std::string_view TaskName(Task task) {
  switch (task) {
    case Task::ChaseThief:
      return "chaseThief";
    case Task::BuyPad:
      return "buyPad";
    case Task::CollectMoney:
      return "collectMoney";
    case Task::Serve:
      return "serve";
    case Task::Stock:
      return "stock";
    case Task::Feed:
      return "feed";
    case Task::Fetch:
      return "fetch";
    case Task::Trash:
      return "trash";
    case Task::SaveUp:
      return "saveUp";
    case Task::Wait:
      return "wait";
  }
  return "wait";
}

Goal Decide(const ShopView& view, std::mt19937_64& rng, const std::vector<vec3>& avoid) {
  Goal wait;
  wait.hasSpot = false;
  if (!view.player) return wait;
  const PlayerView& p = *view.player;

  // 1. A thief in flight with money.
  const ThiefView* thief = nullptr;
  for (const ThiefView& t : view.thieves) {
    if (t.fleeing && (!thief || Distance(t.at, p.at) < Distance(thief->at, p.at))) thief = &t;
  }
  if (thief) {
    Goal g = At(Task::ChaseThief, Area{thief->at, vec2(kThiefArea)});
    g.moving = true;
    return g;
  }

  // 2. The pad it wants most, once the wallet can pay for it.
  auto offered = Filter(view.pads, avoid, [](const PadView&) { return true; });
  const PadView* wanted = PickBy<PadView>(offered, PadWeight, rng);
  if (wanted && wanted->price <= p.wallet) {
    Goal g = At(Task::BuyPad, wanted->area);
    g.locked = wanted->locked;
    return g;
  }

  // 3. Money waiting: loose coins, then a pile worth the walk or one that pays for that pad.
  if (auto loose = LooseMoney(view, avoid)) return *loose;
  const int shortfall = wanted ? wanted->price - p.wallet : kPileWorthAWalk;
  if (const PileView* pile = FullestPile(view, avoid, std::min(kPileWorthAWalk, shortfall), rng)) {
    return At(Task::CollectMoney, pile->area);
  }

  // 4. A customer waiting at a desk that only serves while the player stands there.
  auto waiting = Filter(view.desks, avoid, [](const DeskView& d) { return d.customerWaiting && !d.hired; });
  if (const DeskView* d = PickBy<DeskView>(
          waiting, [&](const DeskView& v) { return Distance(v.area.centre, p.at); }, rng)) {
    return At(Task::Serve, d->area);
  }

  // 5. Goods in hand that a shelf sells or a desk takes in.
  if (auto delivery = Deliver(view, avoid, rng)) return *delivery;

  // 6. Goods for the shortest shelf.
  if (!HandFull(p)) {
    if (auto fetch = FetchForShortestShelf(view, avoid, rng)) return *fetch;
  }

  // 7. A full hand nobody takes from.
  if (HandFull(p) && view.trash && !Avoided(avoid, view.trash->centre)) return At(Task::Trash, *view.trash);

  // 8. Small piles, then the next pad, then waiting by the money.
  if (const PileView* pile = FullestPile(view, avoid, 1, rng)) return At(Task::CollectMoney, pile->area);
  if (wanted && p.wallet > 0) {
    Goal g = At(Task::SaveUp, wanted->area);
    g.locked = wanted->locked;
    return g;
  }
  if (const PileView* pile = FullestPile(view, avoid, 0, rng)) {
    Goal g = At(Task::Wait, pile->area);
    return g;
  }
  return wait;
}

namespace {

template <class T>
const T* Find(const std::vector<T>& all, vec3 centre) {
  for (const T& item : all) {
    if (SameSpot(item.area.centre, centre)) return &item;
  }
  return nullptr;
}

const MakerView* FindMaker(const std::vector<MakerView>& all, vec3 centre, bool input) {
  for (const MakerView& m : all) {
    if (SameSpot((input ? m.input : m.output).centre, centre)) return &m;
  }
  return nullptr;
}

}  // namespace

std::optional<Goal> Refresh(const Goal& goal, const ShopView& view) {
  if (!view.player) return std::nullopt;
  const PlayerView& p = *view.player;
  const vec3 c = goal.area.centre;
  Goal g = goal;
  switch (goal.task) {
    case Task::ChaseThief: {
      for (const ThiefView& t : view.thieves) {
        if (t.fleeing && Distance(t.at, c) < kMovedThief) {
          g.area.centre = t.at;
          return g;
        }
      }
      return std::nullopt;
    }
    case Task::BuyPad:
    case Task::SaveUp: {
      const PadView* pad = Find(view.pads, c);
      if (!pad || p.wallet <= 0) return std::nullopt;
      g.locked = pad->locked;
      return g;
    }
    case Task::CollectMoney: {
      if (const PileView* pile = Find(view.piles, c)) return pile->count > 0 ? std::optional<Goal>(g) : std::nullopt;
      for (vec3 m : view.looseMoney) {
        if (Distance(m, c) < kSameSpot) {
          g.area.centre = m;  // a dropped coin may still be rolling
          return g;
        }
      }
      return std::nullopt;
    }
    case Task::Serve: {
      const DeskView* desk = Find(view.desks, c);
      return desk && desk->customerWaiting && !desk->hired ? std::optional<Goal>(g) : std::nullopt;
    }
    case Task::Stock: {
      const ShelfView* shelf = Find(view.shelves, c);
      return shelf && shelf->count < shelf->max && Carries(p, goal.kind) ? std::optional<Goal>(g) : std::nullopt;
    }
    case Task::Feed: {
      const MakerView* desk = FindMaker(view.makers, c, true);
      return desk && desk->inputCount < desk->inputMax && Carries(p, goal.kind) ? std::optional<Goal>(g) : std::nullopt;
    }
    case Task::Fetch: {
      if (HandFull(p)) return std::nullopt;
      if (const SpawnerView* s = Find(view.spawners, c)) return s->ready > 0 ? std::optional<Goal>(g) : std::nullopt;
      const MakerView* desk = FindMaker(view.makers, c, false);
      return desk && desk->outputCount > 0 ? std::optional<Goal>(g) : std::nullopt;
    }
    case Task::Trash:
      return p.carried.empty() ? std::nullopt : std::optional<Goal>(g);
    case Task::Wait:
      return g;
  }
  return std::nullopt;
}

bool Interrupts(const Goal& next, const Goal& current) {
  if (current.task == Task::SaveUp || current.task == Task::Wait) {
    return next.task != current.task || !SameSpot(next.area.centre, current.area.centre);
  }
  const bool urgent = next.task <= Task::Serve;
  return urgent && next.task < current.task;
}

}  // namespace app::autoplay
