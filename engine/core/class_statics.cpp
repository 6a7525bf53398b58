#include "engine/core/class_statics.h"

namespace engine {

ClassStatics::ClassStatics(Reset reset) {
  List().push_back(reset);
}

void ClassStatics::ResetAll() {
  for (Reset reset : List()) reset();
}

std::vector<ClassStatics::Reset>& ClassStatics::List() {
  // Filled during static initialisation, in whatever order the files are initialised.
  static std::vector<Reset> list;
  return list;
}

}  // namespace engine
