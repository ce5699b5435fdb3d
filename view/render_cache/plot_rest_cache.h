#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include "view/render_cache/face_bitmaps.h"

namespace growdeck {

// Bitmaps of the parts of a plot that look the same frame after frame while nothing happens to
// it: its box and its key label with the growth fill. Filling and outlining three faces and
// shaping a label cost far more than copying their pixels, and the farm view redraws every plot
// at every display frame.
//
// A part is drawn into a bitmap on the same device-pixel grid as the surface, with the same
// sub-pixel offset, so copying it back gives the picture that drawing it directly would. Each
// part keeps one bitmap, drawn again when anything it depends on changes (its look, the
// transform to device pixels); memory is bounded by the number of parts on the board.
class PlotRestCache {
 public:
  // Everything a part's pixels depend on besides the transform, compared exactly; unused
  // places stay 0.
  using Look = std::array<double, 28>;

  // Draws the part named `part` through the cache. `paint(QPainter&)` draws it in board pixels;
  // `bounds()` gives a rectangle in board pixels that holds everything `paint` touches; both are
  // called only when the bitmap has to be drawn again. The painter's transform must be free of
  // rotation and shear, its opacity 1 and its composition "source over".
  //
  // With `scale`, the bitmap made for the painter's present transform is drawn scaled on the
  // device (a pulsing plot keeps its resting bitmap).
  template <class Bounds, class Paint>
  void draw(QPainter& painter, const std::string& part, const Look& look, Bounds&& bounds, Paint&& paint,
            const DeviceScale* scale = nullptr) {
    Entry& entry = entries_[part];
    // Board pixels to the surface's own pixels, the display's pixel ratio included.
    const QTransform toDevice = painter.deviceTransform();
    if (entry.image.isNull() || entry.look != look || entry.toDevice != toDevice) {
      if (!prepare(entry, look, toDevice, bounds())) return;
      // The bitmap claims the surface's pixel ratio, so that what is drawn on it picks the same
      // resolution of emoji bitmaps as on the surface.
      const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
      entry.image.setDevicePixelRatio(ratio);
      QPainter bitmap(&entry.image);
      bitmap.setRenderHints(painter.renderHints());
      // The same mapping as the surface's, moved by whole device pixels only.
      bitmap.setTransform(toDevice * QTransform::fromTranslate(-entry.origin.x(), -entry.origin.y()) *
                          QTransform::fromScale(1 / ratio, 1 / ratio));
      paint(bitmap);
    }
    blit(painter, entry, scale);
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Look look{};
    QTransform toDevice;
    QPoint origin;  // device pixel of the bitmap's top-left corner
    QImage image;
  };

  // Sizes and clears the entry's bitmap for a new drawing; false (and no bitmap) when the
  // part covers no device pixel.
  static bool prepare(Entry& entry, const Look& look, const QTransform& toDevice, const QRectF& bounds);
  static void blit(QPainter& painter, const Entry& entry, const DeviceScale* scale);

  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace growdeck
