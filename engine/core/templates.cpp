#include "engine/core/templates.h"

namespace engine {

void Templates::Register(std::string name, Builder builder, bool active) {
  entries_[std::move(name)] = Entry{std::move(builder), active};
}

bool Templates::Alias(std::string name, std::string_view existing) {
  const Entry* entry = Find(existing);
  if (!entry) return false;
  Entry copy = *entry;
  entries_[std::move(name)] = std::move(copy);
  return true;
}

bool Templates::Has(std::string_view name) const { return Find(name) != nullptr; }

const Templates::Entry* Templates::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine
