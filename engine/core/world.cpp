/*
 * Runs the life of a scene: objects and components are made, woken, started, called once per pass,
 * disabled and freed, with Step as the frame that drives it. New components wait in incoming_ and
 * pendingStart_; RunPendingStarts merges the first into the sorted pass lists and calls Start on
 * the second before each pass over those lists. Destroy only queues, and RunEndOfFrameDestroys
 * does the tearing down and freeing, so raw pointers in the lists stay valid through a frame's
 * passes. Hooks can change the scene while they run, so loops that call them walk Refs, indices or
 * copies and check each component's state again just before its call.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <deque>

#include "engine/core/class_statics.h"
#include "engine/core/component.h"

namespace engine {

// Friend access to the lifecycle hooks, kept in one place.
struct LifecycleCalls {
  static int Order(Component& c) { return c.ExecutionOrder(); }
  static void Awake(Component& c) { c.Awake(); }
  static void OnEnable(Component& c) { c.OnEnable(); }
  static void Start(Component& c) { c.Start(); }
  static void FixedUpdate(Component& c) { c.FixedUpdate(); }
  static void Update(Component& c) { c.Update(); }
  static void LateUpdate(Component& c) { c.LateUpdate(); }
  static void OnDisable(Component& c) { c.OnDisable(); }
  static void OnDestroy(Component& c) { c.OnDestroy(); }
  static void Pause(Component& c, bool paused) { c.OnApplicationPause(paused); }
  // The unused bool gives it the same signature as Pause, which ForEachActiveComponent needs for
  // its function pointer.
  static void Quit(Component& c, bool) { c.OnApplicationQuit(); }
  static std::uint64_t Creation(const Component& c) { return c.creation_; }
  static int OrderValue(const Component& c) { return c.order_; }
};

namespace {
// Lower order runs first and creation breaks ties: order 0 with creation 9 comes before order 5
// with creation 2, while of two with order 0 the older wins. It reads the cached order_, so
// sorting calls no virtual method.
bool RunsBefore(const Component* a, const Component* b) {
  int oa = LifecycleCalls::OrderValue(*a);
  int ob = LifecycleCalls::OrderValue(*b);
  return oa != ob ? oa < ob : LifecycleCalls::Creation(*a) < LifecycleCalls::Creation(*b);
}
}  // namespace

World::World()
    : haptics_(std::make_unique<RecordingHaptics>()),
      analytics_(std::make_unique<LocalAnalytics>()),
      device_(std::make_unique<FixedDevice>()),
      screenshots_(std::make_unique<NoScreenshots>()) {
  ClassStatics::ResetAll();
  // Starting room, not limits: the lists grow past these sizes when they need to.
  objects_.reserve(1024);
  ordered_.reserve(2048);
  incoming_.reserve(256);
  fixedUpdatePass_.reserve(2048);
  updatePass_.reserve(2048);
  lateUpdatePass_.reserve(2048);
  pendingStart_.reserve(256);
  startNextPass_.reserve(64);
  pendingDestroy_.reserve(256);
}

World::~World() {
  // Components still get OnDisable/OnDestroy, while every service they may use is alive.
  while (!roots_.empty()) {
    // Relies on DestroyNow taking the object out of roots_. Roots that a destroy handler creates
    // are met by a later turn of the loop.
    DestroyNow(roots_.back()->gameObject());
    RunEndOfFrameDestroys();
  }
  systems_.clear();
}

// --- objects --------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  // While a build is under way this flag makes OnComponentAdded skip Awake and OnEnable;
  // FinishBuild clears it and makes up for them.
  raw->underConstruction_ = building_ > 0;
  objects_.push_back(std::move(object));
  roots_.push_back(&raw->transform_);
  if (building_ > 0) constructing_.push_back(raw);
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

GameObject* World::Build(std::string_view templateName, Transform* parent) {
  const Templates::Entry* entry = templates_.Find(templateName);
  if (!entry) {
    log_.Error("No template named '" + std::string(templateName) + "'");
    return nullptr;
  }
  // A depth and not a flag, because a builder may build another template: the inner build's
  // decrement must not end the outer one.
  ++building_;
  GameObject* root = entry->builder(*this);
  --building_;
  if (!root) return nullptr;
  // Set before the parent or active state is worked out below, so the whole tree ends up inactive
  // and FinishBuild does not wake it.
  if (!entry->active) root->activeSelf_ = false;
  if (parent) {
    root->transform_.SetParent(parent, false);
  } else {
    // The objects are still under construction, so this settles activeInHierarchy_ down the tree
    // without calling a hook.
    OnActiveChanged(*root);
  }
  return root;
}

void World::FinishBuild() {
  if (building_ > 0) return;  // the outermost build wakes the whole tree
  std::vector<Component*> awake = shelves_.work.Take();
  for (GameObject* o : constructing_) {
    o->underConstruction_ = false;
    // An inactive object is finished but not woken; OnActiveChanged wakes its components when it
    // becomes active.
    if (!o->activeInHierarchy_) continue;
    for (auto& c : o->components_) awake.push_back(c.get());
  }
  // Emptied before any hook runs, as an Awake may instantiate a template itself and so fill this
  // list and come back into FinishBuild.
  constructing_.clear();
  RunAwakeAndEnable(awake);
  shelves_.work.Keep(awake);
}

GameObject* World::Instantiate(std::string_view templateName, Transform* parent) {
  GameObject* root = Build(templateName, parent);
  // Runs for a null root too, so objects made by a builder that then returned null do not stay in
  // constructing_.
  FinishBuild();
  return root;
}

GameObject* World::Instantiate(std::string_view templateName, vec3 position, quat rotation, Transform* parent) {
  // Placed before its components wake, as they may read their position.
  ++building_;
  GameObject* root = Build(templateName, parent);
  if (root) root->transform_.SetPositionAndRotation(position, rotation);
  --building_;
  FinishBuild();
  return root;
}

bool World::Reserve(std::string_view templateName, int count) {
  const Templates::Entry* entry = templates_.Find(templateName);
  if (!entry) {
    log_.Error("No template named '" + std::string(templateName) + "' to reserve");
    return false;
  }
  if (count <= 0) return true;
  // The sizes before the build mark where its entries begin. Undoing it is then a matter of
  // cutting each list back, which holds as long as the builder only appends.
  const std::size_t objectsBefore = objects_.size();
  const std::size_t rootsBefore = roots_.size();
  const std::size_t constructingBefore = constructing_.size();
  const std::size_t incomingBefore = incoming_.size();
  const std::uint64_t creationBefore = nextCreation_;
  const BlockPool::Usage usedBefore = BlockPool::InUse();
  // With the depth raised, nothing the builder adds is woken, so pendingStart_ gets no entry that
  // would have to be taken back.
  ++building_;
  entry->builder(*this);
  --building_;
  // Measured while the tree still exists; after the erase below its blocks would no longer count
  // as in use.
  BlockPool::Usage tree = BlockPool::InUse();
  const std::size_t made = objects_.size() - objectsBefore;
  const std::size_t framed = incoming_.size() - incomingBefore;

  // Forgotten again: no Ref to it may ever read it, and every list is as it was before.
  for (std::size_t i = objectsBefore; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    for (auto& c : o.components_) c->Kill();
    o.transform_.Kill();
    o.Kill();
  }
  roots_.resize(rootsBefore);
  constructing_.resize(constructingBefore);
  incoming_.resize(incomingBefore);
  // Components added later get the same indices, and so the same tie-breaks, as if nothing had
  // been reserved.
  nextCreation_ = creationBefore;
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(objectsBefore), objects_.end());

  // The blocks the tree held, as many times as asked for.
  const auto times = static_cast<std::size_t>(count);
  for (std::size_t c = 0; c < tree.size(); ++c) {
    // With 10 blocks in use before, 14 after and a count of 5, this asks for 20. The comparison
    // keeps the unsigned subtraction from wrapping when fewer are in use than before.
    tree[c] = tree[c] > usedBefore[c] ? (tree[c] - usedBefore[c]) * times : 0;
  }
  BlockPool::Reserve(tree);
  // With 50 objects present, 3 made per tree and a count of 100, this makes room for 350.
  objects_.reserve(objects_.size() + made * times);
  for (auto* list : {&ordered_, &fixedUpdatePass_, &updatePass_, &lateUpdatePass_}) {
    list->reserve(list->size() + framed * times);
  }
  return true;
}

void World::RunAwakeAndEnable(std::vector<Component*>& components) {
  // Creation indices are unique, so this order is total and a plain sort gives the stable one.
  std::sort(components.begin(), components.end(), RunsBefore);
  // Refs, because a hook may destroy a component further down the list, whose Ref then reads null.
  std::vector<Ref<Component>> refs = shelves_.workRefs.Take();
  refs.assign(components.begin(), components.end());
  for (auto& r : refs) {
    // All Awake calls come before the first OnEnable, so an OnEnable can count on the others in
    // the list having woken. Activity is checked per component, as an earlier Awake may have
    // deactivated its object.
    if (Component* c = r.get(); c && c->owner_->activeInHierarchy_) Awake(*c);
  }
  for (auto& r : refs) {
    if (Component* c = r.get(); c && c->enabled_ && c->owner_->activeInHierarchy_) Enable(*c);
  }
  shelves_.workRefs.Keep(refs);
}

// Marks the object at once but tears it down in RunEndOfFrameDestroys. A negative delay counts as
// zero; at time 10 a delay of 0.5 makes it due at 10.5. Queued twice, the later entry finds a null
// Ref once the first has been carried out.
void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object || !object->alive()) return;
  object->destroyScheduled_ = true;
  pendingDestroy_.push_back({Ref<GameObject>(object), {}, time_.time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
  if (!component || !component->alive()) return;
  pendingDestroy_.push_back({{}, Ref<Component>(component), time_.time});
}

GameObject* World::Find(std::string_view name) const {
  std::deque<Transform*> queue(roots_.begin(), roots_.end());
  while (!queue.empty()) {
    Transform* t = queue.front();
    queue.pop_front();
    GameObject& o = t->gameObject();
    // Skips the whole subtree, since nothing below an inactive object is active in the hierarchy.
    if (!o.activeInHierarchy_) continue;
    if (o.name_ == name) return &o;
    queue.insert(queue.end(), t->children_.begin(), t->children_.end());
  }
  return nullptr;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    // The alive() test matters inside destroy handlers: a killed object stays in objects_ until
    // the end of the destroy pass.
    if (o->activeInHierarchy_ && o->tag_ == tag && o->alive()) out.push_back(o.get());
  }
  return out;
}

// --- lifecycle ------------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
  c.creation_ = nextCreation_++;
  // Asked once and cached. The sorted lists depend on this value staying the same while the
  // component is in them.
  c.order_ = LifecycleCalls::Order(c);
  // Only appended here, so adding a component in the middle of a pass does not shift the list
  // being walked. One that takes no frame calls never enters ordered_ or the pass lists.
  if (c.TakesFrameCalls()) incoming_.push_back(&c);
  if (!c.owner_->underConstruction_ && c.owner_->activeInHierarchy_) {
    Awake(c);
    // Both conditions are read after Awake, which may have disabled the component or deactivated
    // its object.
    if (c.enabled_ && c.owner_->activeInHierarchy_) Enable(c);
  }
}

void World::Awake(Component& c) {
  if (c.awoken_ || c.destroying_) return;
  // Flags and queue entry are set before the hook, so a call that comes back here from inside
  // Awake returns at once. It is queued even when disabled; the start sweep then drops it and
  // RequeueStart brings it back.
  c.awoken_ = true;
  c.startQueued_ = true;
  pendingStart_.emplace_back(c);
  LifecycleCalls::Awake(c);
}

void World::Enable(Component& c) {
  if (c.enabledCalled_ || c.destroying_) return;
  // enabledCalled_ pairs the two hooks: no second OnEnable without an OnDisable between, and no
  // OnDisable without an OnEnable before it.
  c.enabledCalled_ = true;
  LifecycleCalls::OnEnable(c);
}

void World::Disable(Component& c) {
  // Unlike Enable, this does not test destroying_, because TearDownComponent sets that flag first
  // and still needs OnDisable to run.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  LifecycleCalls::OnDisable(c);
}

void World::PropagateActive(GameObject& object, bool parentActive, std::vector<Component*>& enabled,
                            std::vector<Component*>& disabled) {
  bool now = parentActive && object.activeSelf_;
  // Where the state does not change, nothing below it changes either, so the walk stops. A child
  // with activeSelf_ false stays inactive when its parent is activated, and its subtree is not
  // visited.
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  // Objects being built get the new flag but are not listed, as FinishBuild wakes them later.
  if (!object.underConstruction_) {
    for (auto& c : object.components_) (now ? enabled : disabled).push_back(c.get());
  }
  for (Transform* child : object.transform_.children_) PropagateActive(child->gameObject(), now, enabled, disabled);
}

// First settles the flags of the whole subtree, then calls hooks, so each hook sees the final
// state of the tree and not a half-changed one. All disabling comes before all enabling, each in
// run order.
void World::OnActiveChanged(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
  std::vector<Component*> enabled = shelves_.work.Take();
  std::vector<Component*> disabled = shelves_.work.Take();
  PropagateActive(object, parentActive, enabled, disabled);
  if (disabled.empty() && enabled.empty()) {
    shelves_.work.Keep(enabled);
    shelves_.work.Keep(disabled);
    return;
  }
  std::sort(disabled.begin(), disabled.end(), RunsBefore);
  std::sort(enabled.begin(), enabled.end(), RunsBefore);
  std::vector<Ref<Component>> off = shelves_.workRefs.Take();
  std::vector<Ref<Component>> on = shelves_.workRefs.Take();
  off.assign(disabled.begin(), disabled.end());
  on.assign(enabled.begin(), enabled.end());
  // The raw pointers are not needed past this point, and handing the storage back before the hooks
  // lets a nested call use it.
  shelves_.work.Keep(enabled);
  shelves_.work.Keep(disabled);
  for (auto& r : off) {
    Component* c = r.get();
    // An earlier hook may have destroyed the component or switched its object back on; that later
    // change wins.
    if (!c || c->owner_->activeInHierarchy_) continue;
    // Sequences stop with their object; delayed calls carry on.
    sequences_.StopAll(*c);
    Disable(*c);
  }
  for (auto& r : on) {
    Component* c = r.get();
    if (!c || !c->owner_->activeInHierarchy_) continue;
    Awake(*c);
    if (c->enabled_ && c->owner_->activeInHierarchy_) Enable(*c);
    // For a component that woke earlier but was dropped from a start sweep while it could not
    // start. One that has just woken is already queued, so nothing happens.
    RequeueStart(*c);
  }
  shelves_.workRefs.Keep(off);
  shelves_.workRefs.Keep(on);
}

void World::OnEnabledChanged(Component& c) {
  // On an inactive object only the flag changes; enabled_ is read when the object is activated.
  // Disabling a component here leaves its sequences running, unlike deactivating its object.
  if (c.destroying_ || c.owner_->underConstruction_ || !c.owner_->activeInHierarchy_) return;
  if (c.enabled_) {
    Awake(c);
    Enable(c);
    RequeueStart(c);
  } else {
    Disable(c);
  }
}

namespace {
// Adds sorted newcomers to a sorted list.
void MergeSorted(std::vector<Component*>& list, const std::vector<Component*>& sorted) {
  // Both lists must already be sorted by RunsBefore. With orders 1, 3 and newcomers 2, 4 the
  // joined list is 1, 3, 2, 4; 2 runs before 3, so the halves are merged. Newcomers 4, 5 need no
  // merge.
  std::size_t middle = list.size();
  list.insert(list.end(), sorted.begin(), sorted.end());
  // Most new components sort after everything there is: merge only when they do not.
  if (middle > 0 && middle < list.size() && RunsBefore(list[middle], list[middle - 1])) {
    std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(middle), list.end(), RunsBefore);
  }
}
}  // namespace

void World::MergePending() {
  if (incoming_.empty()) return;
  std::erase_if(incoming_, [](Component* c) { return c->destroying_; });
  std::sort(incoming_.begin(), incoming_.end(), RunsBefore);
  MergeSorted(ordered_, incoming_);
  // Newcomers join every pass list whatever hooks they have; ForEachStarted takes them out again
  // once their idle bit is seen.
  MergeSorted(fixedUpdatePass_, incoming_);
  MergeSorted(updatePass_, incoming_);
  MergeSorted(lateUpdatePass_, incoming_);
  incoming_.clear();
}

void World::RequeueStart(Component& c) {
  // startQueued_ keeps a component from being in the queue twice, and started_ from being started
  // twice.
  if (!c.awoken_ || c.started_ || c.startQueued_ || !c.isActiveAndEnabled()) return;
  c.startQueued_ = true;
  if (!sweeping_) {
    pendingStart_.emplace_back(c);
    return;
  }
  // It takes the place it would have had in the sorted list: still ahead of the sweep, it starts
  // in this sweep; behind it, in the next pass.
  const Component* current = pendingStart_[sweepAt_].get();
  // With the sweep at order 10, a component of order 20 is inserted ahead and starts now, while
  // one of order 5 waits. Past the sorted head the entries are in waking order, where no sorted
  // place exists, so it waits too.
  if (sweepAt_ >= sweepSorted_ || !RunsBefore(current, &c)) {
    startNextPass_.emplace_back(c);
    return;
  }
  auto first = pendingStart_.begin() + static_cast<std::ptrdiff_t>(sweepAt_ + 1);
  auto last = pendingStart_.begin() + static_cast<std::ptrdiff_t>(sweepSorted_);
  auto at = std::lower_bound(first, last, &c,
                             [](const Ref<Component>& r, const Component* x) { return RunsBefore(r.get(), x); });
  // Inserted after sweepAt_, so the current index still names the same entry; the sorted head is
  // then one longer.
  pendingStart_.emplace(at, c);
  ++sweepSorted_;
}

void World::RunPendingStarts() {
  MergePending();
  if (pendingStart_.empty()) return;
  // Must come before the sort, whose comparison dereferences every Ref.
  std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
  std::sort(pendingStart_.begin(), pendingStart_.end(),
            [](const Ref<Component>& a, const Ref<Component>& b) { return RunsBefore(a.get(), b.get()); });
  // Starts may add components; those start in this same sweep.
  sweeping_ = true;
  sweepSorted_ = pendingStart_.size();
  // The size is read anew on each turn because Awake and RequeueStart add entries while the sweep
  // runs.
  for (sweepAt_ = 0; sweepAt_ < pendingStart_.size(); ++sweepAt_) {
    Component* c = pendingStart_[sweepAt_].get();
    if (!c || c->started_) continue;
    // Cleared before the test below, so a component that cannot start leaves the queue and
    // RequeueStart may take it in again later.
    c->startQueued_ = false;
    if (!c->isActiveAndEnabled()) continue;
    // Set before the hook, so switching itself off and on inside Start does not queue it again.
    c->started_ = true;
    LifecycleCalls::Start(*c);
  }
  sweeping_ = false;
  pendingStart_.clear();
  // Those that became able to start too late for this sweep become the next queue, and the emptied
  // buffer is used again for the next round of latecomers.
  pendingStart_.swap(startNextPass_);
  // Components added by the Start calls join the pass lists now, in time for the pass that
  // follows.
  MergePending();
}

// Calls one hook on each started, enabled and active component in the list. Those whose idleHooks_
// carries the bit are dropped after the loop, since erasing inside it would shift entries not yet
// visited. They leave this list alone and stay in ordered_.
template <class Fn>
void World::ForEachStarted(std::vector<Component*>& pass, std::uint8_t idleBit, Fn&& fn) {
  const std::size_t count = pass.size();
  bool idleMet = false;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = pass[i];
    if (c->started_ && c->enabled_ && !c->destroying_ && c->owner_->activeInHierarchy_) {
      fn(*c);
      idleMet = idleMet || (c->idleHooks_ & idleBit) != 0;
    }
  }
  if (idleMet) std::erase_if(pass, [idleBit](Component* c) { return (c->idleHooks_ & idleBit) != 0; });
}

// --- the frame ------------------------------------------------------------------------------

void World::FixedStep() {
  // Components made in the previous step get their Start before their first FixedUpdate.
  RunPendingStarts();
  ForEachStarted(fixedUpdatePass_, Component::kIdleFixedUpdate, LifecycleCalls::FixedUpdate);
  // By index: a system may be added while the systems run.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this);
}

void World::Step(float realDelta) {
  // With maximumDeltaTime at 0.1 and timeScale at 2, a realDelta of 0.5 gives 0.1 unscaled and 0.2
  // scaled. A negative delta or scale counts as zero.
  float unscaled = std::clamp(realDelta, 0.0f, time_.maximumDeltaTime);
  float scaled = unscaled * std::max(0.0f, time_.timeScale);
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  ++time_.frameCount;

  input_.BeginFrame();

  int steps = clock_.Advance(scaled, time_.fixedDeltaTime);
  for (int i = 0; i < steps; ++i) {
    clock_.CountStep();
    ++time_.fixedStepCount;
    time_.fixedTime = clock_.StepTime(time_.fixedDeltaTime);
    time_.time = time_.fixedTime;  // inside a fixed step the game reads the step's time
    time_.deltaTime = time_.fixedDeltaTime;
    time_.inFixedStep = true;
    FixedStep();
    time_.inFixedStep = false;
  }

  // Puts back the frame's own time and delta, which the fixed steps replaced with theirs.
  time_.time = clock_.gameTime();
  time_.deltaTime = scaled;
  RunPendingStarts();
  ForEachStarted(updatePass_, Component::kIdleUpdate, LifecycleCalls::Update);

  scheduler_.RunDue(time_.time);
  sequences_.ResumeDue(time_.time, time_.frameCount);
  tweens_.Update(scaled);

  // A second sweep, so components woken by Update, delayed calls, sequences or tweens start before
  // this frame's LateUpdate.
  RunPendingStarts();
  ForEachStarted(lateUpdatePass_, Component::kIdleLateUpdate, LifecycleCalls::LateUpdate);

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(*this);
  // A loop of its own, so every system has finished LateFrame before the first EndOfFrame.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame(*this);
  RunEndOfFrameDestroys();
}

void World::ForEachActiveComponent(void (*call)(Component&, bool), bool arg) {
  MergePending();
  // Gathered before the first call, as a hook may add or destroy components. Who gets the call is
  // decided here; afterwards only destroyed ones are passed over.
  std::vector<Ref<Component>> targets;
  for (Component* c : ordered_) {
    if (c->awoken_ && c->isActiveAndEnabled()) targets.emplace_back(c);
  }
  for (auto& r : targets) {
    if (Component* c = r.get()) call(*c, arg);
  }
}

void World::SetPaused(bool paused) { ForEachActiveComponent(LifecycleCalls::Pause, paused); }

void World::Quit() {
  quitRequested_ = true;
  // Separate from quitRequested_, which RequestQuit may have set without telling the components.
  // Set before the calls, it also stops a hook that calls Quit again.
  if (quitSent_) return;
  quitSent_ = true;
  ForEachActiveComponent(LifecycleCalls::Quit, false);
}

// --- destruction ----------------------------------------------------------------------------

void World::CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  // Parents come before their children, and DestroyNow calls its hooks in that order.
  out.push_back(&root);
  for (Transform* child : root.transform_.children_) CollectTree(child->gameObject(), out);
}

void World::TearDownComponent(Component& c) {
  if (c.destroying_) return;
  // Set before Disable, so an OnDisable that tries to wake or enable the component again has no
  // effect.
  c.destroying_ = true;
  sequences_.StopAll(c);
  Disable(c);
}

// Goes over the tree in separate passes: every OnDisable, then every OnDestroy, then the kills.
// Handlers can therefore still reach the rest of the tree through Refs. Memory is not freed here;
// the objects wait in dying_.
void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> tree = shelves_.workObjects.Take();
  CollectTree(object, tree);
  for (GameObject* o : tree) {
    o->destroyScheduled_ = true;
    for (auto& c : o->components_) TearDownComponent(*c);
  }
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      // A component that never woke gets no OnDestroy. The cancel follows the hook so that it
      // comes after anything the hook has scheduled.
      if (c->awoken_) LifecycleCalls::OnDestroy(*c);
      scheduler_.Cancel(*c, {});
    }
  }
  // From here on every Ref to the tree reads null.
  for (GameObject* o : tree) {
    for (auto& c : o->components_) c->Kill();
    o->transform_.Kill();
    o->Kill();
  }
  // Detaching the top object is enough, as its descendants stay linked below it and are freed
  // along with it.
  object.transform_.DetachFromParent();
  dying_.insert(dying_.end(), tree.begin(), tree.end());
  shelves_.workObjects.Keep(tree);
}

void World::RunEndOfFrameDestroys() {
  constexpr double kTolerance = 1e-9;
  // Destroy handlers may destroy more; keep going until nothing due is left.
  while (true) {
    std::vector<PendingDestroy> due = shelves_.workDestroys.Take();
    std::size_t kept = 0;
    // Splits the list in place before any handler runs. At time 2, entries due at 1, 5 and 2 give
    // a due list of 1 and 2, while 5 moves to index 0 and the tail is cut. What handlers queue
    // later is found on the next turn.
    for (auto& p : pendingDestroy_) {
      if (p.due <= time_.time + kTolerance) {
        due.push_back(std::move(p));
      } else {
        pendingDestroy_[kept++] = std::move(p);
      }
    }
    pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(kept), pendingDestroy_.end());
    if (due.empty()) {
      shelves_.workDestroys.Keep(due);
      break;
    }
    for (auto& p : due) {
      if (GameObject* o = p.object.get()) {
        DestroyNow(*o);
      } else if (Component* c = p.component.get()) {
        TearDownComponent(*c);
        if (c->awoken_) LifecycleCalls::OnDestroy(*c);
        scheduler_.Cancel(*c, {});
        c->Kill();
        c->owner_->transform_.NoteSubtreeChange();
        // The owner's list still holds the component, so this pointer stays valid until the erase
        // below.
        dyingComponents_.push_back(c);
      }
    }
    shelves_.workDestroys.Keep(due);
  }
  if (dying_.empty() && dyingComponents_.empty()) return;

  const auto dead = [](Component* c) { return c->destroying_ && !c->alive(); };
  // The lists hold raw pointers, so dead entries must go before the components' memory is freed
  // further down.
  std::erase_if(ordered_, dead);
  std::erase_if(fixedUpdatePass_, dead);
  std::erase_if(updatePass_, dead);
  std::erase_if(lateUpdatePass_, dead);
  std::erase_if(incoming_, dead);
  // Done before objects_ is trimmed, because a component's owner may be in dying_ as well and must
  // still exist here.
  for (Component* c : dyingComponents_) {
    auto& list = c->owner_->components_;
    c->owner_->transform_.NoteTreeChanged();
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
  }
  dyingComponents_.clear();
  // Marking first lets a single walk over objects_ remove them all, instead of one search per
  // object. Erasing the unique_ptr frees the object and the components it owns.
  for (GameObject* o : dying_) o->destroyed_ = true;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
  dying_.clear();
}

}  // namespace engine
