/*
 * Keeps builders by name with their active flag; registering a name again replaces its entry, and
 * an unknown name yields null.
 */
#include "engine/core/templates.h"

namespace engine {

void Templates::Register(std::string name, Builder builder, bool active) {
  entries_[std::move(name)] = Entry{std::move(builder), active};
}

bool Templates::Has(std::string_view name) const { return Find(name) != nullptr; }

const Templates::Entry* Templates::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine
