#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include "view/board_extents.h"
#include "view/frame_context.h"

class QPainter;

namespace growdeck {

using Face = std::array<QPointF, 4>;

// The three visible faces of one slot's box. `right` is always the lower face on the screen's
// right-hand side and `front` the one on its left, whatever the orientation.
struct Prism {
  Face top;
  Face right;
  Face front;

  bool operator==(const Prism&) const = default;
};

// flip multiplies horizontal offsets only: 1 is the normal orientation, -1 the mirrored one.
QPointF isoProject(double col, double row, double tileW, double tileH, double originX, double originY, double flip = 1);

// width in key units, height in board pixels; boxes rise straight up whatever the flip.
Prism buildPrism(double col, double row, double width, double height, double tileW, double tileH, double originX,
                 double originY, double flip = 1);

QPointF centroid(std::span<const QPointF> points);

// Even-odd crossing rule; a point on an edge belongs to whichever side the comparisons put it.
bool pointInPolygon(double x, double y, std::span<const QPointF> points);
bool pointInPrism(double x, double y, const Prism& prism);

// Colours are "#rrggbb" texts in and out (upper or lower case in, lower case out). Each channel
// is multiplied, rounded half up and clamped to 0..255.
std::string scaleColor(std::string_view colour, double factor);
// The same scaling on a QColor (its alpha is dropped), for drawing code that already holds one.
QColor scaleQColor(const QColor& colour, double factor);
// Parses "#rrggbb"; anything else gives an invalid QColor.
QColor hexColor(std::string_view colour);

// The area a pen of `width` covers along the closed polygon's edges (bevelled outside, mitred
// inside) as one path to fill; nothing for a polygon with no area.
std::optional<QPainterPath> strokeRing(std::span<const QPointF> points, double width);

// Fills a face and, unless outline is false, strokes it 1 px wide in 0.7 of the fill colour.
// Translucent overlays pass outline = false.

void fillFace(QPainter& painter, std::span<const QPointF> points, const QColor& colour, bool outline = true);

// Right face at 0.55, front at 0.75, top in the colour itself, each outlined.
void drawPrism(QPainter& painter, const Prism& prism, const QColor& colour);

// The linear map that lays text space onto the top-face plane for the flip factor.
QTransform topFaceTextMatrix(double flip, double txNx = 32, double txNy = 16);

// Moves the painter's transform to the anchor and lays text onto the top-face plane; the
// caller saves and restores the painter around it and draws its text at (0, 0), centred.
void topFaceTextTransform(QPainter& painter, QPointF anchor, double flip);

}  // namespace growdeck
