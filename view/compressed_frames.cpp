#include "view/compressed_frames.h"

namespace growdeck {

void CompressedFrames::add(const QImage& frame) {
  const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  frames_.push_back({qCompress(pixels.constBits(), static_cast<qsizetype>(pixels.sizeInBytes())), pixels.width()});
}

QImage CompressedFrames::unpacked(std::size_t index) const {
  const Frame& frame = frames_.at(index);
  const QByteArray pixels = qUncompress(frame.pixels);
  // A view of the pixels, valid while `pixels` lives; copy() makes an image of its own.
  return QImage(reinterpret_cast<const uchar*>(pixels.constData()), frame.edge, frame.edge, frame.edge * 4,
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

std::size_t CompressedFrames::compressedBytes() const {
  std::size_t bytes = 0;
  for (const Frame& frame : frames_) bytes += static_cast<std::size_t>(frame.pixels.size());
  return bytes;
}

}  // namespace growdeck
