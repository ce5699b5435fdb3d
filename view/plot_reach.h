#pragma once

#include <algorithm>
#include <span>

#include <QPointF>
#include <QRectF>

namespace growdeck {

// Helpers for the rectangles that hold what a part of a plot draws (its "reach"), in board
// pixels. Each part's reach is written beside its drawing; these are what they share.

// A 1-px outline reaches half a pixel past a face's corners, and antialiasing one more.
inline constexpr double kEdge = 1.5;

inline QRectF around(QPointF p, double left, double up, double right, double down) {
  return QRectF(p.x() - left, p.y() - up, left + right, up + down);
}
inline QRectF around(QPointF p, double halfWidth, double halfHeight) {
  return around(p, halfWidth, halfHeight, halfWidth, halfHeight);
}

// An emoji of this font size as drawEmoji lays it: the glyph's bitmap is its advance plus 2 px
// each side wide and its font height plus 2 px each side tall. Colour emoji are about as wide
// as their size; half of 1.5 times it leaves room for a fallback font with wider glyphs.
inline double emojiHalf(double pixelSize) { return 0.75 * pixelSize + 2 + kEdge; }

inline QRectF pointsBounds(std::span<const QPointF> points) {
  double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

inline QRectF faceReach(std::span<const QPointF> face) {
  return pointsBounds(face).adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

// A rectangle scaled about c, and a pixel more for the rounding of the scaled drawing.
inline QRectF scaledAbout(const QRectF& rect, QPointF c, double s) {
  if (rect.isEmpty()) return rect;
  const QRectF scaled(c + (rect.topLeft() - c) * s, c + (rect.bottomRight() - c) * s);
  return scaled.adjusted(-1, -1, 1, 1);
}

}  // namespace growdeck
