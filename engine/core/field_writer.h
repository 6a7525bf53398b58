#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Where a component writes the fields it shows in a scene dump.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void Bool(std::string_view name, bool value) = 0;
  virtual void Int(std::string_view name, long long value) = 0;
  virtual void Float(std::string_view name, double value) = 0;
  virtual void String(std::string_view name, std::string_view value) = 0;
  virtual void Vec3(std::string_view name, vec3 value) = 0;
  virtual void Ints(std::string_view name, std::span<const int> values) = 0;
};

}  // namespace engine
