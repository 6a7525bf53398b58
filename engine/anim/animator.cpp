/*
 * Keeps named values in one flat list that is searched front to back. Setters reach an entry
 * through Slot, which appends it on first use; reads go through FindParam and never add one, so an
 * unknown name reads as false or 0.
 */
#include "engine/anim/animator.h"

#include "engine/core/field_writer.h"

namespace engine {

Animator::Param& Animator::Slot(std::string_view name, Kind kind) {
  for (Param& p : params_) {
    if (p.name == name) {
      // The kind follows the latest setter, while values stored through the other setters stay in
      // their own fields.
      p.kind = kind;
      return p;
    }
  }
  params_.push_back(Param{std::string(name), kind});
  return params_.back();
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (const Param& p : params_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

int Animator::ParamId(std::string_view name) const {
  const Param* p = FindParam(name);
  // The id is the entry's index, so the third name added gets 2.
  return p ? static_cast<int>(p - params_.data()) : -1;
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->b;
}

float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? p->f : 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->trigger;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  for (Param& p : params_) {
    if (p.name == name && p.trigger) {
      p.trigger = false;
      return true;
    }
  }
  return false;
}

void Animator::DumpFields(FieldWriter& out) const {
  for (const Param& p : params_) {
    switch (p.kind) {
      case Kind::Bool: out.Bool(p.name, p.b); break;
      case Kind::Float: out.Float(p.name, p.f); break;
      case Kind::Trigger: out.Bool(p.name, p.trigger); break;
    }
  }
}

}  // namespace engine
