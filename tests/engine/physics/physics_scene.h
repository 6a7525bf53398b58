#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Every trigger event of a scene, in delivery order: "enter Box<-Ball" reads "the Box object's
// component was told that Ball entered".
using EventLog = std::vector<std::string>;

class TriggerProbe : public engine::Component {
 public:
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::string label;  // prefixes this probe's lines when several probes share an object

 protected:
  void OnTriggerEnter(engine::Collider& other) override { Record("enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Record("stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Record("exit", other); }

 private:
  void Record(const char* what, engine::Collider& other) {
    log->push_back(label + what + " " + gameObject().name() + "<-" + other.gameObject().name());
  }
};

inline engine::GameObject* MakeObject(engine::World& world, const std::string& name, engine::vec3 position) {
  engine::GameObject* o = world.CreateObject(name);
  o->transform().SetPosition(position);
  return o;
}

inline engine::BoxCollider* AddBox(engine::GameObject* o, engine::vec3 size, bool trigger = false) {
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

inline engine::SphereCollider* AddSphere(engine::GameObject* o, float radius, bool trigger = false) {
  auto* sphere = o->AddComponent<engine::SphereCollider>();
  sphere->radius = radius;
  sphere->isTrigger = trigger;
  return sphere;
}

inline engine::Rigidbody* AddBody(engine::GameObject* o, bool kinematic) {
  auto* body = o->AddComponent<engine::Rigidbody>();
  body->isKinematic = kinematic;
  return body;
}

// A probe on `o` writing to `log`.
inline TriggerProbe* Listen(engine::GameObject* o, const std::shared_ptr<EventLog>& log) {
  auto* probe = o->AddComponent<TriggerProbe>();
  probe->log = log;
  return probe;
}

inline int Count(const EventLog& log, const std::string& line) {
  int n = 0;
  for (const std::string& l : log) n += l == line ? 1 : 0;
  return n;
}

}  // namespace physics_test
