#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTransform>

namespace growdeck {

// Qt's raster engine copies an image quickly only when one image pixel lands on one device
// pixel; anything else (the display's pixel ratio included) goes through its resampling path,
// which is many times slower and, for large images, waits on worker threads. Bitmaps the board
// makes at the display's pixel ratio are therefore drawn through these.

// Copies `image` pixel for pixel onto the painter's device with its top-left corner at the
// device pixel `at`, with the painter's opacity and clip, whatever its world transform.
void drawDevicePixels(QPainter& painter, QPoint at, const QImage& image);
// Only the pixels of `source` (image pixels), placed with that rectangle's corner at `at`.
void drawDevicePixels(QPainter& painter, QPoint at, const QImage& image, const QRect& source);

// The same, scaled by `scale` about the device point `centre` (resampled smoothly).
void drawDevicePixelsScaled(QPainter& painter, QPoint at, const QImage& image, QPointF centre, double scale);

// What the painter maps beneath its world transform: the pixel ratio, a widget's place in its
// window.
inline QTransform beneathWorld(const QPainter& painter) {
  return painter.worldTransform().inverted() * painter.deviceTransform();
}

// The device pixel nearest to where `point` (painter coordinates) lands, as Qt places an
// unscaled image.
QPoint nearestDevicePixel(const QPainter& painter, QPointF point);

// Runs `draw()` with the painter mapping one unit to one device pixel: whatever lies beneath
// the world transform (the pixel ratio, a widget's place in its window) is undone, and the
// world transform put back afterwards. Many small copies share one change of transform.
template <class Draw>
void withDevicePixels(QPainter& painter, Draw&& draw) {
  if (painter.deviceTransform().type() == QTransform::TxNone) {
    draw();
    return;
  }
  const QTransform world = painter.worldTransform();
  painter.setWorldTransform(beneathWorld(painter).inverted());
  draw();
  painter.setWorldTransform(world);
}

// Draws `image` at its own size (its pixels divided by its pixel ratio) with its top-left corner
// at `topLeft` in the painter's coordinates. When that maps the image 1:1 onto device pixels
// it is copied at the nearest device pixel, as Qt itself places unscaled images; otherwise it
// is drawn as QPainter would.
void drawBitmap(QPainter& painter, QPointF topLeft, const QImage& image);

}  // namespace growdeck
