#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/core/economy.h"
#include "game/core/frame_clock.h"
#include "game/npc/ai_normal.h"

namespace game {

class AIGetItem;
struct PickUpOrder;

// A hired worker: finds a destination with room and a source with goods, walks to the source,
// loads up to four items, walks to the destination, unloads, and carries what did not fit to the
// trash point. A shelf worker (workerType 0) stocks shelves from spawners and desk outputs; a
// maker worker (any other type) feeds maker desks with raw material from spawners. Child 0 of
// the template is the body the camera shows, child 1 the hand holding the carried items.
class AIWorker final : public AINormal {
 public:
  static constexpr int kShelfWorker = 0;
  static constexpr int kMakerWorker = 1;  // any other type works the same
  static constexpr std::string_view kBodyTag = "Worker";
  static constexpr std::string_view kHand = "Hand";
  static constexpr engine::vec3 kEntryPoint{29.0f, 0.0f, 40.0f};  // where hired staff appear
  static constexpr engine::vec3 kEntryEuler{0.0f, 180.0f, 0.0f};
  static constexpr engine::vec3 kTrashPoint{15.0f, 0.0f, 27.0f};  // where leftovers are thrown away
  static constexpr float kCheckRange = 2.5f;
  static constexpr float kSearchRetry = 0.1f;
  static constexpr float kEmptySourceRetry = 0.1f;
  static constexpr float kLoadInterval = 0.2f;
  static constexpr float kUnloadInterval = 0.2f;
  static constexpr float kLoadMoveTime = 0.5f;
  static constexpr float kStackBase = 5.75f;  // hand height below the first item's slot
  static constexpr float kStackForward = 1.5f;
  static constexpr int kMaxPutWaits = 9;  // a maker worker waits ten times 0.2 s for room
  static constexpr int kCameraLockFrames = 100;
  static constexpr float kEffectDelay = 1.75f;
  static constexpr float kEffectScale = 5.0f;
  static constexpr int kStuckFrames = 200;
  static constexpr float kStuckRadius = 1.0f;
  static constexpr float kNudge = 0.5f;

  enum State { kIdle = 0, kToSource = 1, kLoading = 2, kToDestination = 3, kUnloading = 4, kToTrash = 5 };

  // Handed over by the worker template.
  engine::Ref<engine::Transform> body;  // what the camera flies to when the worker levels up
  engine::Ref<engine::Transform> hand;  // carried items are its children, the last one on top
  int workerType = kShelfWorker;

  bool isShelfWorker() const { return workerType == kShelfWorker; }
  int handItemNum() const;
  int state() const { return state_; }
  int level() const { return level_; }
  int forPutNum() const { return forPutNum_; }
  int nowGetNum() const { return nowGetNum_; }
  int nowServe() const { return nowServe_; }

  // Applies the current level of the worker's group to its speed; shows a worker that levels up.
  void ChangeSpeed();
  // The task search of the worker's kind; retried every 0.1 s while there is no task.
  void CheckDesk();
  // One loading step at the source; repeats itself every 0.2 s while there is room and goods.
  void GetItem();
  // One unloading step at the destination; repeats itself every 0.2 s.
  void PutItem();
  // The per-frame stuck check: a walking worker that has not left a 1-unit spot for 201 frames
  // is nudged forward.
  void FixNavBug();

  std::string TypeName() const override { return "AIWorker"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Update() override;
  void Arrived() override;

 private:
  // Its level is hidden or gone: its delayed calls do nothing more.
  bool OffDuty() const;
  engine::Transform* Hand() const;
  AIGetItem* PickUp(int slot) const;
  void ShelfSearch();
  void MakerSearch();
  // Heads for the first pick-up point of `order` that has goods; false when none has.
  bool TakeTask(const PickUpOrder& order, int destination);
  void RetrySearch();
  bool Destination(engine::vec3& where) const;
  void PutOnShelf();
  void PutIntoMaker();
  void ShowLevelUp();
  void ThrowAway();

  int level_ = 0;
  float speed = Economy::kWorkerSpeed;
  float handInterval = 0.75f;
  int cameraLock = 0;  // 60 Hz frames since the start, up to kCameraLockFrames
  FrameClock sinceStart_;
  int maxNum = 4;
  bool checkOnce = false;
  int forPutNum_ = 0;
  int nowGetNum_ = 0;
  int state_ = kIdle;
  int nowServe_ = 0;
  bool getOK = false;
  bool putOK = false;
  int putWaitTimes = 0;
  int times = 0;  // 60 Hz frames walking without leaving the spot at lastPos
  FrameClock stuck_;
  engine::vec3 lastPos{0.0f};
};

}  // namespace game
