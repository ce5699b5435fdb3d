#include "ui/input_region.h"

#include <algorithm>
#include <cmath>

#include <QPolygonF>
#include <QTransform>

#include "farm/board_layout.h"
#include "view/iso_geometry.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/plot_picture.h"
#include "view/plot_reach.h"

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

QTransform boardToWindow(const QRectF& displayed) {
  QTransform toWindow;
  toWindow.translate(displayed.left(), displayed.top());
  toWindow.scale(displayed.width() / kBoardWidth, displayed.height() / kBoardHeight);
  return toWindow;
}

// Each corner pushed `by` away from the polygon's middle: room for what is drawn along its edges.
QPolygonF grown(QPolygonF polygon, double by) {
  const QPointF centre = polygon.boundingRect().center();
  for (QPointF& p : polygon) {
    const QPointF away = p - centre;
    const double length = std::hypot(away.x(), away.y());
    if (length > 0) p += away / length * by;
  }
  return polygon;
}

// The smallest convex polygon around the points (Andrew's monotone chain).
QPolygonF convexHull(QPolygonF points) {
  std::sort(points.begin(), points.end(),
            [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
  const auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  QPolygonF hull;
  for (int pass = 0; pass < 2; ++pass) {
    const qsizetype start = hull.size();
    for (const QPointF& p : points) {
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
      hull << p;
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return hull;
}

// The point of the sprites' grid nearest to v.
int gridRound(double v) { return static_cast<int>(std::lround(v / kSpriteGrid)) * kSpriteGrid; }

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
  const QPolygonF outline = grown({back + up, right + up, right, front, left, left + up}, kSlack);
  return QRegion(boardToWindow(displayed).map(outline).toPolygon());
}

std::vector<PlotOutline::Rise> plotRises(const PlotPicture& plot, Millis now) {
  std::vector<PlotOutline::Rise> rises;
  if (!plot.icon.empty()) rises.push_back({stillIconReach(plot.c), true});
  if (!plot.crop.empty()) rises.push_back({ripeCropReach(plot.c), true});
  if (plot.golden) rises.push_back({goldenFruitReach(plot.prism), true});
  if (plot.pest) rises.push_back({pestReach(plot.c), true});
  if (const std::string countdown = countdownAt(plot, now); !countdown.empty())
    rises.push_back({countdownReach(plot.prism, countdown), false});
  return rises;
}

QRegion plotsDrawnRegion(const QRectF& displayed, std::span<const PlotOutline> plots) {
  if (displayed.isEmpty()) return {};
  const QTransform toWindow = boardToWindow(displayed);
  QRegion region;
  for (const PlotOutline& plot : plots) {
    // The box's three faces make one hexagon; its outline and antialiasing reach a little past.
    const Prism& p = plot.prism;
    QPolygonF box;
    for (const Face* face : {&p.top, &p.right, &p.front})
      for (const QPointF& corner : *face) box << corner;
    region += QRegion(toWindow.map(grown(convexHull(box), kEdge)).toPolygon());
    for (const PlotOutline::Rise& rise : plot.rises) {
      const QRect reach = toWindow.mapRect(rise.reach).toAlignedRect();
      region += QRegion(reach, rise.round ? QRegion::Ellipse : QRegion::Rectangle);
    }
  }
  return region;
}

QRegion spritesDrawnRegion(const QRectF& displayed, std::span<const QRectF> sprites) {
  if (displayed.isEmpty()) return {};
  const QTransform toWindow = boardToWindow(displayed);
  QRegion region;
  for (const QRectF& sprite : sprites) {
    // A character fills about the disc inside its square. The disc moves in steps of the grid,
    // and is wider by one step so that the character never leaves it between two steps.
    const QRectF square = toWindow.mapRect(sprite);
    const QPoint centre(gridRound(square.center().x()), gridRound(square.center().y()));
    const int width = static_cast<int>(std::ceil(square.width())) + kSpriteGrid;
    const int height = static_cast<int>(std::ceil(square.height())) + kSpriteGrid;
    region += QRegion(QRect(centre.x() - width / 2, centre.y() - height / 2, width, height), QRegion::Ellipse);
  }
  return region;
}

}  // namespace growdeck
