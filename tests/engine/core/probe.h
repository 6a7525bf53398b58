/*
 * Records lifecycle calls as "label.Hook" strings in a journal shared by all probes, so that one
 * list shows the order across components. Of and Hook then filter that list by component or by
 * hook and strip the part they matched on.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

// Components that write every lifecycle call into a shared journal.
namespace probe {

using Journal = std::vector<std::string>;

// The order is a template parameter, so each value makes its own component class with a fixed
// place in the passes.
template <int Order>
class Probe : public engine::Component {
 public:
  Probe(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  int ExecutionOrder() const override { return Order; }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const char* what) { journal_->push_back(label_ + "." + what); }

 private:
  // Borrowed, not owned. It is written to as late as OnDestroy, so the journal must outlive the
  // world.
  Journal* journal_;
  std::string label_;
};

// Only the entries that start with `label.`.
inline Journal Of(const Journal& all, const std::string& label) {
  Journal out;
  for (const auto& e : all) {
    // The dot belongs to the prefix: label "p" must not pick up "plainA.Update".
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  }
  return out;
}

// Only the entries of one hook, in order.
inline Journal Hook(const Journal& all, const std::string& hook) {
  Journal out;
  for (const auto& e : all) {
    // Splits at the first dot, so labels must not contain one.
    auto dot = e.find('.');
    if (e.substr(dot + 1) == hook) out.push_back(e.substr(0, dot));
  }
  return out;
}

}  // namespace probe
