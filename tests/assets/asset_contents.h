#pragma once
// An image file taken apart into what must be exactly the same from one machine to the next
// (its structure) and what is rendered (its pictures), so that the committed images can be
// checked against the generator without asking anti-aliased pixels to match to the bit.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace growdeck::testing_support {

struct NamedPicture {
  std::string name;  // where in the file: "frame 3", "entry 2 (32x32)"
  QImage image;      // decoded, ARGB32
};

struct AssetContents {
  // One line per fact that does not depend on rounding: sizes, frame counts, delays, disposal,
  // transparency, colour type, and the entries of an .ico or .icns container in order.
  std::vector<std::string> structure;
  std::vector<NamedPicture> pictures;
};

// Reads a .gif, .png, .ico or .icns file's bytes; `name` chooses the format by its extension.
// Anything malformed is reported as a line of the structure, so that it shows in the comparison.
AssetContents readAsset(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace growdeck::testing_support
