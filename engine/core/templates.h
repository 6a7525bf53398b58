#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class World;

// Named builders of object trees ("Level1", "Item", "Customer"). A builder makes the whole tree
// and returns its root; the world runs the tree's lifecycle once it is complete.
class Templates {
 public:
  using Builder = std::function<GameObject*(World&)>;

  void Register(std::string name, Builder builder, bool active = true);
  bool Has(std::string_view name) const;

 private:
  friend class World;
  struct Entry {
    Builder builder;
    bool active;
  };
  const Entry* Find(std::string_view name) const;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
