#pragma once

#include <string>

namespace bench {

// A fresh data folder for one benchmark run (in memory when it can be), removed afterwards;
// path() is empty when it could not be made.
class DataDir {
 public:
  DataDir();
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bench
