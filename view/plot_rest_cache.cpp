#include "view/plot_rest_cache.h"

#include <cmath>

namespace growdeck {

bool PlotRestCache::prepare(Entry& entry, const Look& look, const QTransform& toDevice, const QRectF& bounds) {
  const QRectF device = toDevice.mapRect(bounds);
  const QPoint origin(static_cast<int>(std::floor(device.left())), static_cast<int>(std::floor(device.top())));
  const int width = static_cast<int>(std::ceil(device.right())) - origin.x();
  const int height = static_cast<int>(std::ceil(device.bottom())) - origin.y();
  if (width <= 0 || height <= 0) {
    entry.image = QImage();
    return false;
  }
  if (entry.image.width() != width || entry.image.height() != height) {
    entry.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  }
  entry.image.fill(Qt::transparent);
  entry.look = look;
  entry.toDevice = toDevice;
  entry.origin = origin;
  return true;
}

void PlotRestCache::blit(QPainter& painter, const Entry& entry) {
  if (entry.image.isNull()) return;
  painter.save();
  // One bitmap pixel on one device pixel, a plain copy: undo whatever the painter adds beneath
  // its world transform (the pixel ratio, a widget's place in its window).
  const QTransform beneathWorld = painter.worldTransform().inverted() * painter.deviceTransform();
  painter.setWorldTransform(beneathWorld.inverted());
  const QRectF pixels(0, 0, entry.image.width(), entry.image.height());
  painter.drawImage(pixels.translated(entry.origin), entry.image, pixels);
  painter.restore();
}

}  // namespace growdeck
