#include "game/npc/all_customer.h"

#include <algorithm>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/parts.h"
#include "game/core/process.h"
#include "game/npc/ai_cus.h"

namespace game {

int AllCustomer::historyNum = 0;
bool AllCustomer::specilCus = false;

const engine::ClassStatics kClassStatics(&AllCustomer::ResetStatics);  // on the list every World resets

void AllCustomer::ResetStatics() {
  historyNum = 0;
  specilCus = false;
}

int AllCustomer::maxNum() const {
  return Process::normalData ? GameEconomy(world()).CustomersAtOnce(Process::normalData->cusNum) : 0;
}

int AllCustomer::cusNum() const {
  const engine::Transform* container = Container();
  return container ? container->childCount() : 0;
}

engine::Transform* AllCustomer::Container() const {
  return container.get();
}

void AllCustomer::Start() {
  maxInterval = GameEconomy(world()).customerSpawnFrames;
  HasPart(*this, container, "customer container");
  HasPart(*this, entryPoints, "entry points");
}

engine::Transform* AllCustomer::RandomEntryPoint() const {
  const engine::Transform* entries = entryPoints.get();
  if (!entries || entries->childCount() == 0) return nullptr;
  return entries->GetChild(world().random().Range(0, entries->childCount()));
}

void AllCustomer::Update() {
  if (cusNum() >= maxNum()) {
    interval = 0;
    sinceFull_.Reset();
    return;
  }
  // Not reset by a spawn: past the wait, one customer comes every (60 Hz) frame until the shop is full.
  const int before = interval;
  interval = sinceFull_.Tick(world().time().deltaTime);
  for (int frame = std::max(before, maxInterval) + 1; frame <= interval && cusNum() < maxNum(); ++frame) Spawn();
}

void AllCustomer::Spawn() {
  engine::Transform* into = Container();
  if (!into || cusPFs.empty()) {
    if (!faultLogged_) {
      world().log().Warning("AllCustomer: '" + gameObject().name() + "' has no customer container or templates");
    }
    faultLogged_ = true;
    return;
  }
  const std::string& name =
      cusPFs[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(cusPFs.size())))];
  // A missing template is told once, not in every frame the shop stays below its count.
  if (!world().templates().Has(name)) {
    if (!faultLogged_) world().log().Warning("AllCustomer: no customer template '" + name + "'");
    faultLogged_ = true;
    return;
  }
  engine::GameObject* customer = world().Instantiate(name, into);
  if (!customer) return;
  ++historyNum;
  // Before the customer starts: its first good of a made kind may change its clothes.
  if (auto* cus = customer->GetComponent<AICus>()) cus->waitClothes = true;
}

void AllCustomer::DumpFields(engine::FieldWriter& out) const {
  out.Int("cusNum", cusNum());
  out.Int("maxNum", maxNum());
  out.Int("interval", interval);
  out.Int("historyNum", historyNum);
  out.Bool("specilCus", specilCus);
}

}  // namespace game
