#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"

namespace engine {

// Named bool, float and trigger parameters that drive a character's pose. The renderer's pose
// code reads them; game code and tests write and read them.
class Animator final : public Component {
 public:
  void SetBool(std::string_view name, bool value) { Slot(name, Kind::Bool).b = value; }
  void SetFloat(std::string_view name, float value) { Slot(name, Kind::Float).f = value; }
  void SetTrigger(std::string_view name) { Slot(name, Kind::Trigger).trigger = true; }
  void ResetTrigger(std::string_view name) { Slot(name, Kind::Trigger).trigger = false; }

  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // Parameters are never removed, so one keeps its id from its first Set on. A pose read every
  // frame looks its ids up again only when paramCount() changed. -1: not set so far; reading
  // it gives false and 0, as reading an unknown name does.
  int ParamId(std::string_view name) const;
  std::size_t paramCount() const { return params_.size(); }
  bool GetBool(int id) const { return Known(id) && params_[static_cast<std::size_t>(id)].b; }
  float GetFloat(int id) const { return Known(id) ? params_[static_cast<std::size_t>(id)].f : 0.0f; }
  bool IsTriggerSet(std::string_view name) const;
  // Reads a trigger and clears it, as a pose consuming it would.
  bool ConsumeTrigger(std::string_view name);

  std::string TypeName() const override { return "Animator"; }
  void DumpFields(FieldWriter& out) const override;

 private:
  enum class Kind { Bool, Float, Trigger };
  struct Param {
    std::string name;
    Kind kind = Kind::Bool;  // what it was last set as, for the dump
    bool b = false;
    float f = 0.0f;
    bool trigger = false;
  };
  Param& Slot(std::string_view name, Kind kind);
  const Param* FindParam(std::string_view name) const;
  bool Known(int id) const { return id >= 0 && static_cast<std::size_t>(id) < params_.size(); }
  PoolVector<Param> params_;  // from the pool: characters come and go all the time
};

}  // namespace engine
