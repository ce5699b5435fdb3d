#pragma once

#include <cstddef>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QTransform>

namespace growdeck {

// The smallest rectangle that holds every pixel of `image` that is not fully transparent; empty
// when none is. `image` is premultiplied ARGB32.
QRect visiblePixels(const QImage& image);

// One part of the picture that stays the same from frame to frame (a plot's box, its label, a
// countdown, a face's silhouette), drawn once into a bitmap on the surface's device-pixel grid,
// with the same sub-pixel offset, so that copying it back gives the pixels drawing it directly
// would. Whoever owns it decides when what it shows has changed; it only knows the mapping it
// was drawn for.
class KeptBitmap {
 public:
  // Whether it holds a drawing made for this mapping of board pixels to device pixels.
  bool keptFor(const QTransform& toDevice) const { return drawn_ && toDevice_ == toDevice; }
  void clear() { *this = KeptBitmap(); }

  // Draws `paint(QPainter&)` (in board pixels) into a new bitmap that holds `bounds` (board
  // pixels) under `toDevice`, which must be free of rotation and shear. The bitmap claims the
  // device's pixel ratio `ratio`, so that what is drawn on it picks the same resolution of
  // emoji bitmaps as it would on the device.
  template <class Paint>
  void redraw(const QTransform& toDevice, const QRectF& bounds, double ratio, QPainter::RenderHints hints,
              Paint&& paint) {
    toDevice_ = toDevice;
    drawn_ = true;
    if (!prepare(bounds)) return;
    image_.setDevicePixelRatio(ratio);
    QPainter bitmap(&image_);
    bitmap.setRenderHints(hints);
    // The device's mapping, moved by whole device pixels only.
    bitmap.setTransform(toDevice * QTransform::fromTranslate(-origin_.x(), -origin_.y()) *
                        QTransform::fromScale(1 / ratio, 1 / ratio));
    paint(bitmap);
    bitmap.end();
    trim();
  }

  // Copies it onto a painter that maps one unit to one device pixel, at the painter's opacity.
  void copyTo(QPainter& devicePainter) const;
  // Draws it scaled by `scale` about the device point `centre`, whatever the painter's
  // transform (a pulsing plot grows its resting bitmaps).
  void copyScaledTo(QPainter& painter, QPointF centre, double scale) const;
  // The device pixels it covers.
  QRect deviceRect() const { return QRect(origin_, image_.size()); }

 private:
  // Sizes and clears the bitmap; false (and no bitmap) when `bounds` covers no device pixel.
  bool prepare(const QRectF& bounds);
  // Cuts the bitmap down to what shows: every copy costs what it covers.
  void trim();

  QTransform toDevice_;
  QPoint origin_;  // device pixel of the bitmap's top-left corner
  QImage image_;
  bool drawn_ = false;
};

}  // namespace growdeck
