#include "ui/input_region.h"

#include <QPolygonF>
#include <QTransform>

#include "farm/board_layout.h"
#include "view/iso_geometry.h"

namespace growdeck {
namespace {

// The board's rows of key units; its ground is the parallelogram they project to.
constexpr double kColumns = kBoardRowWidth;
constexpr double kRows = kBoardRows;
// How far above the ground the outline reaches: boxes, crops on them and standing characters
// rise up to the top of the board surface at its back corner.
constexpr double kLift = kOriginY;
// A little slack so that antialiased edges and pulsing plots stay inside.
constexpr double kSlack = 4;

}  // namespace

QRegion boardInputRegion(const QRectF& displayed, bool flipped) {
  if (displayed.isEmpty()) return {};
  const double originX = flipped ? kOriginXFlipped : kOriginXUnflipped;
  const double flip = flipped ? -1 : 1;
  auto ground = [&](double col, double row) {
    return isoProject(col, row, kTileWidth, kTileHeight, originX, kOriginY, flip);
  };
  const QPointF back = ground(0, 0), right = ground(kColumns, 0), front = ground(kColumns, kRows),
                left = ground(0, kRows);
  const QPointF up(0, -kLift);
  // The ground swept straight up: a hexagon from the lifted back corner around the board.
  QPolygonF outline{back + up, right + up, right, front, left, left + up};
  const QPointF centre = outline.boundingRect().center();
  for (QPointF& p : outline) {
    const QPointF away = p - centre;
    const double length = std::hypot(away.x(), away.y());
    if (length > 0) p += away / length * kSlack;
  }
  QTransform toWindow;
  toWindow.translate(displayed.left(), displayed.top());
  toWindow.scale(displayed.width() / kBoardWidth, displayed.height() / kBoardHeight);
  return QRegion(toWindow.map(outline).toPolygon());
}

}  // namespace growdeck
