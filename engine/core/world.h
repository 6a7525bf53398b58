#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/vector_shelf.h"
#include "engine/core/world_system.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/services.h"
#include "engine/time/scheduler.h"
#include "engine/time/sequence.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace engine {

class Component;

// The scene and every engine service of one run. It owns all game objects; components reach the
// services through it. One frame is one call of Step().
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects ---
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Builds a template's tree under `parent` (local pose from the template) and runs its
  // lifecycle. Null, with a log line, when no such template exists.
  GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view templateName, vec3 position, quat rotation,
                          Transform* parent = nullptr);
  // Sets room aside for `count` trees of a template, so that a scene filling up with them asks
  // the heap for nothing: one tree is built unseen (nothing of it wakes, and every list it joined
  // forgets it) and freed, and the memory it took is kept `count` times over (BlockPool::Reserve:
  // calling it again tops the room up). The template's builder must make a tree of its own, as
  // every builder does. False when no such template exists.
  bool Reserve(std::string_view templateName, int count);
  // Removed at the end of the frame in which `delaySeconds` of game time have passed.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);
  Templates& templates() { return templates_; }
  const TransformList& roots() const { return roots_; }
  // The first active object with that name, searched breadth-first from the roots.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  std::size_t objectCount() const { return objects_.size(); }

  // --- the frame ---
  // One frame of `realDelta` seconds: input, fixed steps, update, delayed calls, sequences,
  // tweens, late update, systems, end-of-frame destroys.
  void Step(float realDelta);
  void SetPaused(bool paused);  // OnApplicationPause on every active component
  void Quit();                  // OnApplicationQuit on every active component, once
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // --- services ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  TweenManager& tweens() { return tweens_; }
  Scheduler& scheduler() { return scheduler_; }
  SequenceRunner& sequences() { return sequences_; }
  Haptics& haptics() { return *haptics_; }
  Analytics& analytics() { return *analytics_; }
  Device& device() { return *device_; }
  Screenshots& screenshots() { return *screenshots_; }
  void SetHaptics(std::unique_ptr<Haptics> h) { haptics_ = std::move(h); }
  void SetAnalytics(std::unique_ptr<Analytics> a) { analytics_ = std::move(a); }
  void SetDevice(std::unique_ptr<Device> d) { device_ = std::move(d); }
  void SetScreenshots(std::unique_ptr<Screenshots> s) { screenshots_ = std::move(s); }

  // Systems: engine services driven by the frame (physics, navigation, renderer).
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  T* GetSystem() const;
  // Any other shared service (the key-value store, data paths), looked up by type.
  template <class T>
  T& SetService(std::unique_ptr<T> service);
  template <class T>
  T* GetService() const;

  // --- called by GameObject and Component ---
  void OnComponentAdded(Component& component);
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& component);
  std::uint64_t NextCreationIndex() { return nextCreation_++; }

 private:
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due;
  };
  struct Service {
    const void* type;
    std::shared_ptr<void> object;
  };
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }

  GameObject* Build(std::string_view templateName, Transform* parent);
  void FinishBuild();
  void RunAwakeAndEnable(std::vector<Component*>& components);
  void Awake(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void MergePending();
  void RequeueStart(Component& c);
  void RunPendingStarts();
  template <class Fn>
  void ForEachStarted(std::vector<Component*>& pass, std::uint8_t idleBit, Fn&& fn);
  void FixedStep();
  void RunEndOfFrameDestroys();
  void DestroyNow(GameObject& object);
  void TearDownComponent(Component& c);
  void CollectTree(GameObject& root, std::vector<GameObject*>& out);
  void PropagateActive(GameObject& object, bool parentActive, std::vector<Component*>& enabled,
                       std::vector<Component*>& disabled);
  void ForEachActiveComponent(void (*call)(Component&, bool), bool arg);

  friend class GameObject;
  friend class Transform;

  Log log_;
  Time time_;
  FixedStepClock clock_;
  Input input_;
  Random random_;
  Scheduler scheduler_;
  SequenceRunner sequences_;
  TweenManager tweens_{log_};
  Templates templates_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Screenshots> screenshots_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<Service> services_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  TransformList roots_;
  std::vector<Component*> ordered_;   // every live component by (order, creation)
  std::vector<Component*> incoming_;  // added since the last pass began
  // The same order, each less the components whose class was found to leave that hook empty.
  std::vector<Component*> fixedUpdatePass_;
  std::vector<Component*> updatePass_;
  std::vector<Component*> lateUpdatePass_;
  // Awoken, not started, and not seen unable to start. One that cannot start (disabled, or on an
  // inactive object) leaves the list and comes back when it is enabled or activated, so waiting
  // components cost nothing per pass.
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startNextPass_;  // became able to start behind the running sweep
  std::size_t sweepAt_ = 0;                    // the sweep's place in pendingStart_
  std::size_t sweepSorted_ = 0;                // pendingStart_'s sorted head; Awake appends after it
  bool sweeping_ = false;
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<GameObject*> constructing_;     // made by the template builds under way
  std::vector<GameObject*> dying_;            // torn down, freed at the end of the destroy pass
  std::vector<Component*> dyingComponents_;
  // Storage kept from the working lists of the passes above, so making and freeing object trees
  // all the time does not keep asking the heap.
  struct Shelves {
    VectorShelf<Component*> work;
    VectorShelf<Ref<Component>> workRefs;
    VectorShelf<GameObject*> workObjects;
    VectorShelf<PendingDestroy> workDestroys;
  };
  Shelves shelves_;
  std::uint64_t nextCreation_ = 0;
  int building_ = 0;  // depth of template builds under way
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

template <class T, class... Args>
T& World::AddSystem(Args&&... args) {
  static_assert(std::is_base_of_v<WorldSystem, T>);
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* World::GetSystem() const {
  for (const auto& s : systems_) {
    if (auto* t = ObjectCast<T>(s.get())) return t;
  }
  return nullptr;
}

template <class T>
T& World::SetService(std::unique_ptr<T> service) {
  T& ref = *service;
  std::shared_ptr<void> holder(std::move(service));
  for (auto& s : services_) {
    if (s.type == TypeKey<T>()) {
      s.object = std::move(holder);
      return ref;
    }
  }
  services_.push_back({TypeKey<T>(), std::move(holder)});
  return ref;
}

template <class T>
T* World::GetService() const {
  for (const auto& s : services_) {
    if (s.type == TypeKey<T>()) return static_cast<T*>(s.object.get());
  }
  return nullptr;
}

}  // namespace engine
