#pragma once

#include <functional>

#include <QImage>
#include <QRegion>
#include <QSize>

class QPainter;

namespace growdeck {

// Where the board is drawn before it is copied to the window.
//
// Qt 6's raster engine hands any fill of more than about a hundred spans (an antialiased
// shape a few dozen pixels tall, a resampled bitmap) to its global thread pool in pieces and
// waits for them. For the board that meant thousands of thread hand-offs per frame, costing
// several times the drawing itself. Work that already runs on a pool thread is not split, so
// the board is drawn into an image of its own on a pool thread while the UI thread waits, and
// the result is copied, one pixel to one device pixel, to the window.
class FrameBuffer {
 public:
  using Draw = std::function<void(QPainter&)>;

  // Draws `draw` into the buffer (a surface of `size` logical pixels at the target's pixel
  // ratio, clipped to `region`; what was drawn there before stays until `draw` replaces it, as
  // the board's frame does by clearing its surface first) and copies `region` onto `target`,
  // whose coordinates are the same logical pixels. The caller's thread waits for the drawing,
  // so nothing the drawing touches is used by two threads at once. When no pool thread is free
  // it draws on the calling thread.
  void paint(QPainter& target, const QRegion& region, QSize size, const Draw& draw);

 private:
  void drawInto(const QRegion& region, const Draw& draw);

  QImage image_;
};

}  // namespace growdeck
