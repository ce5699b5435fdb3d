// Regenerates the program's images into the given repository root.
#include <exception>
#include <iostream>

#include "tools/asset_set.h"

// Exits with 2 on a wrong argument count and 1 when building or writing throws; exits 0 after
// every file is written and listed with its size.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: growdeck_assetgen <repository root>\n";
    return 2;
  }
  try {
    const auto files = growdeck::buildAssets();
    growdeck::writeAssets(files, argv[1]);
    for (const auto& file : files) std::cout << file.path << "  " << file.bytes.size() << " bytes\n";
  } catch (const std::exception& error) {
    std::cerr << "growdeck_assetgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
