#include "view/render_cache/kept_bitmap.h"

namespace growdeck {

bool KeptBitmap::prepare(const QRectF& bounds) {
  const QRect pixels = toDevice_.mapRect(bounds).toAlignedRect();
  if (pixels.isEmpty()) {
    image_ = QImage();
    return false;
  }
  origin_ = pixels.topLeft();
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

}  // namespace growdeck
