/*
 * Sizes and clears a part's bitmap for PlotRestCache::draw, and copies it onto the device either
 * pixel for pixel or scaled about a device point.
 */
#include "view/render_cache/plot_rest_cache.h"

#include <cmath>

#include "view/render_cache/device_blit.h"

namespace growdeck {

bool PlotRestCache::prepare(Entry& entry, const Look& look, const QTransform& toDevice, const QRectF& bounds) {
  const QRectF device = toDevice.mapRect(bounds);
  // The near edges are floored and the far edges ceiled, so every partly covered pixel is held:
  // left 10.4 and right 20.2 give origin 10 and width 11.
  const QPoint origin(static_cast<int>(std::floor(device.left())), static_cast<int>(std::floor(device.top())));
  const int width = static_cast<int>(std::ceil(device.right())) - origin.x();
  const int height = static_cast<int>(std::ceil(device.bottom())) - origin.y();
  if (width <= 0 || height <= 0) {
    // With a null image, the next draw tries again.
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

void PlotRestCache::blit(QPainter& painter, const Entry& entry, const DeviceScale* scale) {
  if (scale) {
    drawDevicePixelsScaled(painter, entry.origin, entry.image, scale->centre, scale->factor);
  } else {
    // One bitmap pixel on one device pixel, a plain copy.
    drawDevicePixels(painter, entry.origin, entry.image);
  }
}

}  // namespace growdeck
