#include "app/autoplay/pacing_recorder.h"

#include <algorithm>

#include "app/autoplay/scene_scan.h"
#include "game/npc/ai_thief.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_worker.h"
#include "game/production/item_control.h"
#include "game/unlock/trigger.h"

namespace app::autoplay {

namespace {

template <class T>
bool Holds(const std::vector<engine::Ref<T>>& refs, const T* object) {
  return std::any_of(refs.begin(), refs.end(), [&](const engine::Ref<T>& r) { return r.get() == object; });
}

// Gone objects leave the lists, so the lists stay as short as what is in play.
template <class T>
void DropGone(std::vector<engine::Ref<T>>& refs) {
  std::erase_if(refs, [](const engine::Ref<T>& r) { return !r; });
}

}  // namespace

PacingRecorder::PacingRecorder(std::string level, std::uint64_t seed) {
  report_.level = std::move(level);
  report_.seed = seed;
}

void PacingRecorder::Look(const SceneScan& scan, int wallet, Task task, double time) {
  const double dt = std::max(0.0, time - lastLook_);
  lastLook_ = time;
  report_.playerTasks[static_cast<int>(task)] += dt;
  if (time >= nextCoinSample_) {
    report_.coins.emplace_back(time, wallet);
    nextCoinSample_ = time + kCoinSampleSeconds;
  }
  LookAtPads(scan, time);
  LookAtItems(scan);
  LookAtPeople(scan, dt, time);
}

void PacingRecorder::LookAtPads(const SceneScan& scan, double time) {
  // A pad counts as offered once it shows a price; it is paid when it unlocks. A paid pad hides,
  // so it is followed by its handle rather than found in the scene again.
  for (game::Trigger* pad : scan.pads) {
    if (pad->unlock || pad->needNum <= 0) continue;
    const bool known = std::any_of(pads_.begin(), pads_.end(), [&](const TrackedPad& t) { return t.pad.get() == pad; });
    if (known) continue;
    pads_.push_back({pad, report_.pads.size()});
    report_.pads.push_back({pad->type, pad->typeNum, pad->needNum, time, std::nullopt});
  }
  std::erase_if(pads_, [&](TrackedPad& t) {
    game::Trigger* pad = t.pad.get();
    if (pad && pad->unlock) report_.pads[t.entry].paid = time;
    return !pad || pad->unlock;
  });
}

void PacingRecorder::LookAtItems(const SceneScan& scan) {
  // An item is made when it first shows up (raw goods at a spawner) and again each time a desk
  // turns it into the next kind.
  for (game::ItemControl* item : scan.items) {
    const engine::LifeToken* key = item->lifeToken().get();
    auto [it, added] = items_.try_emplace(key, TrackedItem{item, item->type});
    if (added || it->second.kind != item->type) ++report_.itemsMade[game::ToIndex(item->type)];
    it->second.kind = item->type;
  }
  std::erase_if(items_, [](const auto& entry) { return !entry.second.item; });
}

void PacingRecorder::LookAtPeople(const SceneScan& scan, double dt, double time) {
  DropGone(served_);
  for (game::AICus* customer : scan.customers) {
    if (customer->leaving() && !Holds(served_, customer)) {
      served_.push_back(customer);
      ++report_.customersServed;
    }
  }
  DropGone(caught_);
  DropGone(escaped_);
  for (game::AIThief* thief : scan.thieves) {
    if (thief->caught() && !Holds(caught_, thief)) {
      caught_.push_back(thief);
      ++report_.thievesCaught;
    }
  }
  // An escaped thief hides at once; the handles of the ones that ran tell.
  for (game::AIThief* thief : scan.thieves) {
    if (thief->takeOver && !thief->caught() && !Holds(escaped_, thief)) escaped_.push_back(thief);
  }
  std::erase_if(escaped_, [&](const engine::Ref<game::AIThief>& t) {
    game::AIThief* thief = t.get();
    if (thief && thief->runaway) ++report_.thievesEscaped;
    return !thief || thief->runaway || thief->caught();
  });

  for (game::AIWorker* worker : scan.workers) {
    auto it = std::find_if(workers_.begin(), workers_.end(),
                           [&](const TrackedWorker& w) { return w.worker.get() == worker; });
    if (it == workers_.end()) {
      workers_.push_back({worker, report_.workers.size()});
      report_.workers.push_back({worker->gameObject().name(), worker->isShelfWorker(), time, 0.0});
      continue;
    }
    if (worker->state() == game::AIWorker::kIdle) report_.workers[it->entry].idle += dt;
  }
}

PacingReport PacingRecorder::Finish(double time, std::string stop) {
  // A pad paid since the last look, the next-level pad above all: its replay ends the level at once.
  LookAtPads(SceneScan{}, time);
  report_.seconds = time;
  report_.stop = std::move(stop);
  return report_;
}

}  // namespace app::autoplay
