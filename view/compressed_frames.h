#pragma once

#include <cstddef>
#include <vector>

#include <QByteArray>
#include <QImage>

namespace growdeck {

// Square premultiplied ARGB frames kept compressed: most of a sprite's square is transparent,
// so they take a fraction of their pixels (uncompressed, the working copies of the largest
// character animation took 1.8 MB). A frame is unpacked only when asked for.
class CompressedFrames {
 public:
  // `frame` must be square; it is kept in Format_ARGB32_Premultiplied.
  void add(const QImage& frame);
  bool empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  // An unpacked copy of frame `index`.
  QImage unpacked(std::size_t index) const;
  // Bytes the compressed frames hold: their buffers' whole capacity, not just what they use.
  std::size_t compressedBytes() const;

 private:
  struct Frame {
    QByteArray pixels;
    int edge = 0;
  };
  std::vector<Frame> frames_;
};

}  // namespace growdeck
