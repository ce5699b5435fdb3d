#include "view/compressed_frames.h"

#include <utility>

namespace growdeck {

void CompressedFrames::add(const QImage& frame) {
  const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QByteArray packed = qCompress(pixels.constBits(), static_cast<qsizetype>(pixels.sizeInBytes()));
  // qCompress writes into a buffer the size of the pixels and only shortens its length; without
  // this each frame would keep all of that buffer.
  packed.squeeze();
  frames_.push_back({std::move(packed), pixels.width()});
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
  for (const Frame& frame : frames_) bytes += static_cast<std::size_t>(frame.pixels.capacity());
  return bytes;
}

}  // namespace growdeck
