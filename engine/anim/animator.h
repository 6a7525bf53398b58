#pragma once

#include <string>
#include <string_view>
#include <vector>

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
  std::vector<Param> params_;
};

}  // namespace engine
