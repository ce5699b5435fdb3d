#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace growdeck {

// One generated file, its path relative to the repository root.
struct AssetFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Every image the program ships: the nine character animations under assets/ and the tray
// and application icons under icons/. The result depends on nothing but this code, so the
// repository can always rebuild its committed images byte for byte.
std::vector<AssetFile> buildAssets();

void writeAssets(const std::vector<AssetFile>& files, const std::filesystem::path& root);

}  // namespace growdeck
