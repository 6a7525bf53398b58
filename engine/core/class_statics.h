#pragma once

#include <vector>

namespace engine {

// The one list of the class-wide members' resets. A class with static members adds its
// ResetStatics once, by a ClassStatics object at namespace scope in its own source file (so the
// list holds exactly the classes linked in); every World runs the list when it is created, so no
// World starts from another one's leftovers.
class ClassStatics {
 public:
  using Reset = void (*)();

  explicit ClassStatics(Reset reset);
  ClassStatics(const ClassStatics&) = delete;
  ClassStatics& operator=(const ClassStatics&) = delete;

  static void ResetAll();

 private:
  static std::vector<Reset>& List();
};

}  // namespace engine
