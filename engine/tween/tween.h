#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/inplace_function.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class Log;
class Transform;
class TweenManager;

using FloatSetter = InplaceFunction<void(float), 32>;

// Handle to a pooled tween. Reads as inactive once the tween completed or was killed, even
// after its slot was reused.
class Tween {
 public:
  Tween() = default;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& OnComplete(Callback call);

  // A killed tween stops where it is and does not complete, unless asked to.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  bool IsActive() const;
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  TweenManager* manager_ = nullptr;  // the world's manager, which outlives every component
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Every tween of the world: fixed records in a pool reserved once, so a steady stream of tweens
// allocates nothing. Each tween is bound to a target object and dies with it.
class TweenManager {
 public:
  static constexpr std::size_t kDefaultTweens = 3000;
  static constexpr std::size_t kMaxPathPoints = 6;

  explicit TweenManager(Log& log);

  // Sizes the pool; only ever grows. Sequences are counted for the sequence runner.
  void SetCapacity(std::size_t tweens);
  std::size_t capacity() const { return records_.size(); }
  std::size_t activeCount() const { return active_.size(); }

  Tween Move(Transform& target, vec3 to, float duration);
  Tween LocalMove(Transform& target, vec3 to, float duration);
  Tween Rotate(Transform& target, vec3 eulerTo, float duration);
  Tween LocalRotate(Transform& target, vec3 eulerTo, float duration);
  Tween Scale(Transform& target, vec3 to, float duration);
  // Straight segments from the current position through `points`, at constant speed.
  Tween Path(Transform& target, std::span<const vec3> points, float duration, bool local = false);
  // A plain value: `set` receives each new value (may be empty, for waits).
  Tween Float(Object& bindTo, float from, float to, float duration, FloatSetter set = nullptr);

  // Kills every tween bound to `target`.
  int KillAll(const Object& target, bool complete = false);

  // Advances every running tween by `dt` seconds of game time.
  void Update(float dt);

 private:
  friend class Tween;

  enum class Kind : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Path, LocalPath, Float };

  struct Record {
    std::uint32_t generation = 0;
    bool active = false;
    bool paused = false;
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    std::uint8_t pathCount = 0;
    Ref<Object> target;
    vec3 from{0.0f};
    vec3 to{0.0f};
    quat qFrom = math::Identity();
    quat qTo = math::Identity();
    float fFrom = 0.0f;
    float fTo = 0.0f;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    float pathLength = 0.0f;
    std::array<vec3, kMaxPathPoints + 1> path{};
    FloatSetter set;
    Callback onComplete;
  };

  Record* Find(std::uint32_t index, std::uint32_t generation);
  const Record* Find(std::uint32_t index, std::uint32_t generation) const;
  Tween Create(Kind kind, Object& target, float duration, Record*& out);
  void Apply(Record& r, float progress);
  void Finish(std::uint32_t index, bool complete);

  Log& log_;
  std::vector<Record> records_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;
  std::vector<std::uint32_t> retired_;  // finished, still listed in active_ until the next pass ends
  bool warnedGrowth_ = false;
};

}  // namespace engine
