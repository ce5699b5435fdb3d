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
// and application icons under icons/. The result depends on nothing but this code and Qt's
// raster engine, which may round an anti-aliased edge a level differently on another
// processor; the committed images are rebuilt the same up to that.
std::vector<AssetFile> buildAssets();

void writeAssets(const std::vector<AssetFile>& files, const std::filesystem::path& root);

}  // namespace growdeck
