/*
 * Renders every shipped image in memory, then writes the images under a root directory.
 * buildAssets returns paths and encoded bytes: one GIF per character animation, then the tray PNG
 * and the application icon at each size and in each container. writeAssets only touches the disk,
 * so a caller can build everything before writing anything.
 */
#include "tools/asset_set.h"

#include <fstream>
#include <stdexcept>

#include "tools/animations.h"
#include "tools/icons.h"

namespace growdeck {

std::vector<AssetFile> buildAssets() {
  std::vector<AssetFile> files;
  for (const AnimationSpec& spec : characterAnimations()) {
    files.push_back({"assets/" + std::string(spec.name) + ".gif", encodeGif(renderAnimation(spec))});
  }
  files.push_back({"icons/tray.png", encodePng(trayIcon())});
  files.push_back({"icons/32x32.png", encodePng(applicationIcon(32))});
  files.push_back({"icons/128x128.png", encodePng(applicationIcon(128))});
  // The @2x name holds the 256-pixel render, twice the 128 size.
  files.push_back({"icons/128x128@2x.png", encodePng(applicationIcon(256))});
  files.push_back({"icons/icon.ico",
                   encodeIco({applicationIcon(16), applicationIcon(32), applicationIcon(48), applicationIcon(256)})});
  files.push_back({"icons/icon.icns", encodeIcns({applicationIcon(16), applicationIcon(32), applicationIcon(64),
                                                  applicationIcon(128), applicationIcon(256), applicationIcon(512)})});
  return files;
}

void writeAssets(const std::vector<AssetFile>& files, const std::filesystem::path& root) {
  for (const AssetFile& file : files) {
    const std::filesystem::path path = root / file.path;
    // Missing directories are created for each file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    // The stream state is checked only after the write, so a failure to open and a failure to
    // write both throw, naming the path.
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace growdeck
