#include "view/render_cache/device_blit.h"

#include <cmath>

#include <QPainter>

namespace growdeck {
namespace {

// Copies the pixels of `source` to the device pixel `at`. When the painter only moves things
// (a plain display, the board unscaled) the copy goes straight through; otherwise the world
// transform is set aside for it, which costs more than a small copy itself.
void copyPixels(QPainter& painter, QPoint at, const QImage& image, const QRectF& source) {
  const QTransform& toDevice = painter.deviceTransform();
  if (toDevice.type() <= QTransform::TxTranslate) {
    painter.drawImage(QRectF(QPointF(at) - QPointF(toDevice.dx(), toDevice.dy()), source.size()), image, source);
  } else {
    withDevicePixels(painter, [&] { painter.drawImage(QRectF(QPointF(at), source.size()), image, source); });
  }
}

}  // namespace

void drawDevicePixels(QPainter& painter, QPoint at, const QImage& image) {
  if (image.isNull()) return;
  copyPixels(painter, at, image, QRectF(0, 0, image.width(), image.height()));
}

void drawDevicePixels(QPainter& painter, QPoint at, const QImage& image, const QRect& source) {
  if (image.isNull() || source.isEmpty()) return;
  copyPixels(painter, at, image, QRectF(source));
}

void drawDevicePixelsScaled(QPainter& painter, QPoint at, const QImage& image, QPointF centre, double scale) {
  if (image.isNull()) return;
  withDevicePixels(painter, [&] {
    const QRectF pixels(0, 0, image.width(), image.height());
    const QPointF topLeft = centre + (QPointF(at) - centre) * scale;
    // The bitmaps have a transparent margin, so antialiasing the image's own edges changes
    // nothing but sends Qt down a slower path.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRectF(topLeft, pixels.size() * scale), image, pixels);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
  });
}

QPoint nearestDevicePixel(const QPainter& painter, QPointF point) {
  const QPointF at = painter.deviceTransform().map(point);
  return QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
}

void drawBitmap(QPainter& painter, QPointF topLeft, const QImage& image) {
  if (image.isNull()) return;
  const QTransform toDevice = painter.deviceTransform();
  const double ratio = image.devicePixelRatio();
  const bool oneToOne = toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m11() - ratio) < 1e-9 &&
                        std::abs(toDevice.m22() - ratio) < 1e-9;
  if (oneToOne) {
    drawDevicePixels(painter, nearestDevicePixel(painter, topLeft), image);
  } else {
    painter.drawImage(QRectF(topLeft, image.deviceIndependentSize()), image);
  }
}

}  // namespace growdeck
