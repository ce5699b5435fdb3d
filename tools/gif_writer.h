#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

namespace growdeck {

// One frame of an animation: the whole picture as it should look, and how long it shows.
struct GifFrame {
  QImage image;  // every pixel either fully opaque or fully transparent
  int delayMs = 100;
};

// Encodes a looping GIF89a: one palette for the whole file (fully transparent pixels share
// one index), a NETSCAPE2.0 block asking to loop forever, and frames stored as the cropped
// difference from what the decoder already shows, so that still parts cost almost nothing.
// All frames must have the same size. Throws std::runtime_error when the frames use more
// than 255 distinct opaque colours or when a pixel is partly transparent.
std::vector<std::uint8_t> encodeGif(const std::vector<GifFrame>& frames);

}  // namespace growdeck
