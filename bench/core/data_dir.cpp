#include "bench/core/data_dir.h"

#include <stdlib.h>

#include <filesystem>

namespace bench {

DataDir::DataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "threadline-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

DataDir::~DataDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace bench
