// Writes the finished shop's record (bench/shop/finished_shop.h) into a data folder, so that the
// desktop and the browser build can play the same shop (bench/nav/web_against_native.sh).
#include <iostream>

#include "bench/shop/finished_shop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_finished_record DATA_DIR\n";
    return 2;
  }
  if (!bench::WriteFinishedShopRecord(argv[1])) {
    std::cerr << "bench_finished_record: could not write the record into " << argv[1] << "\n";
    return 1;
  }
  std::cout << bench::kShopLevel << "\n";
  return 0;
}
