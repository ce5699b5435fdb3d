/*
 * The kept bitmap's life cycle: prepare sizes and clears an image over the device pixels of the
 * bounds and records its whole-pixel origin, the template redraw paints into it, and trim cuts it
 * to its non-transparent pixels, moving the origin with them. The copy methods put it back at that
 * origin.
 */
#include "view/render_cache/kept_bitmap.h"

#include <algorithm>

#include "view/render_cache/device_blit.h"

namespace growdeck {

// Each row is scanned from both ends for its first and last pixel with nonzero alpha; fully
// transparent rows are skipped.
QRect visiblePixels(const QImage& image) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int first = 0;
    while (first < image.width() && qAlpha(row[first]) == 0) ++first;
    if (first == image.width()) continue;
    // This needs no lower bound: it stops at or before `first`, which is known to be visible.
    int last = image.width() - 1;
    while (qAlpha(row[last]) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  // `right` is still -1 only when no row had a visible pixel.
  if (right < 0) return {};
  // The two corners are inclusive, so first 1 and last 2 give a width of 2.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void KeptBitmap::trim() {
  if (image_.isNull()) return;
  const QRect shown = visiblePixels(image_);
  // An all-transparent drawing leaves no bitmap and copyTo draws nothing, but drawn_ stays set.
  if (shown.isEmpty()) {
    image_ = QImage();
    return;
  }
  if (shown.size() == image_.size()) return;
  const double ratio = image_.devicePixelRatio();
  image_ = image_.copy(shown);
  image_.setDevicePixelRatio(ratio);
  // The origin moves by the cut's offset, so deviceRect still names the same device pixels: a cut
  // at (3,2) from origin (100,50) gives (103,52).
  origin_ += shown.topLeft();
}

bool KeptBitmap::prepare(const QRectF& bounds) {
  // The rectangle is rounded outward to whole device pixels: 10.3 to 20.6 becomes 10 to 21, a
  // width of 11.
  const QRect pixels = toDevice_.mapRect(bounds).toAlignedRect();
  if (pixels.isEmpty()) {
    image_ = QImage();
    return false;
  }
  origin_ = pixels.topLeft();
  // An image of the same size is reused; the fill clears the last drawing.
  if (image_.size() != pixels.size()) image_ = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  image_.fill(Qt::transparent);
  return true;
}

void KeptBitmap::copyTo(QPainter& devicePainter) const {
  if (image_.isNull()) return;
  // A target of the image's own size in pixels: Qt copies it without resampling.
  devicePainter.drawImage(QRectF(QPointF(origin_), QSizeF(image_.size())), image_,
                          QRectF(0, 0, image_.width(), image_.height()));
}

void KeptBitmap::copyScaledTo(QPainter& painter, QPointF centre, double scale) const {
  if (!image_.isNull()) drawDevicePixelsScaled(painter, origin_, image_, centre, scale);
}

}  // namespace growdeck
