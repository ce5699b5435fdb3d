#include "view/iso_geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "farm/board_layout.h"

namespace growdeck {

QPointF isoProject(double col, double row, double tileW, double tileH, double originX, double originY, double flip) {
  return {originX + (col - row) * tileW / 2 * flip, originY + (col + row) * tileH / 2};
}

Prism buildPrism(double col, double row, double width, double height, double tileW, double tileH, double originX,
                 double originY, double flip) {
  const QPointF a = isoProject(col, row, tileW, tileH, originX, originY, flip);
  const QPointF b = isoProject(col + width, row, tileW, tileH, originX, originY, flip);
  const QPointF c = isoProject(col + width, row + 1, tileW, tileH, originX, originY, flip);
  const QPointF d = isoProject(col, row + 1, tileW, tileH, originX, originY, flip);
  const QPointF up(0, height);
  const QPointF a2 = a - up, b2 = b - up, c2 = c - up, d2 = d - up;

  Prism prism;
  prism.top = {a2, b2, c2, d2};
  const Face colEnd = {b2, c2, c, b};
  const Face rowEnd = {d2, c2, c, d};
  // Mirroring turns the edge at col + width towards the lower left, so the side faces swap
  // to keep `right` on the right.
  if (flip >= 0) {
    prism.right = colEnd;
    prism.front = rowEnd;
  } else {
    prism.right = rowEnd;
    prism.front = colEnd;
  }
  return prism;
}

QPointF centroid(std::span<const QPointF> points) {
  if (points.empty()) return {};
  double x = 0, y = 0;
  for (const QPointF& p : points) {
    x += p.x();
    y += p.y();
  }
  const double n = static_cast<double>(points.size());
  return {x / n, y / n};
}

bool pointInPolygon(double x, double y, std::span<const QPointF> points) {
  bool inside = false;
  const std::size_t n = points.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = points[i].x(), yi = points[i].y();
    const double xj = points[j].x(), yj = points[j].y();
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool pointInPrism(double x, double y, const Prism& prism) {
  return pointInPolygon(x, y, prism.top) || pointInPolygon(x, y, prism.right) || pointInPolygon(x, y, prism.front);
}

namespace {

int scaleChannel(int channel, double factor) {
  const double scaled = std::floor(channel * factor + 0.5);
  return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseHex(std::string_view colour, int rgb[3]) {
  if (colour.size() != 7 || colour[0] != '#') return false;
  for (int k = 0; k < 3; ++k) {
    const int hi = hexDigit(colour[1 + 2 * k]);
    const int lo = hexDigit(colour[2 + 2 * k]);
    if (hi < 0 || lo < 0) return false;
    rgb[k] = hi * 16 + lo;
  }
  return true;
}

}  // namespace

QColor hexColor(std::string_view colour) {
  int rgb[3];
  if (!parseHex(colour, rgb)) return {};
  return QColor(rgb[0], rgb[1], rgb[2]);
}

std::string scaleColor(std::string_view colour, double factor) {
  int rgb[3] = {0, 0, 0};
  parseHex(colour, rgb);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (int channel : rgb) {
    const int v = scaleChannel(channel, factor);
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

QColor scaleQColor(const QColor& colour, double factor) {
  return QColor(scaleChannel(colour.red(), factor), scaleChannel(colour.green(), factor),
                scaleChannel(colour.blue(), factor));
}

std::optional<QPainterPath> strokeRing(std::span<const QPointF> points, double width) {
  const std::size_t n = points.size();
  if (n < 3) return std::nullopt;
  double twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = points[i];
    const QPointF& b = points[(i + 1) % n];
    twiceArea += a.x() * b.y() - b.x() * a.y();
  }
  if (std::abs(twiceArea) < 1e-6) return std::nullopt;
  const double side = twiceArea > 0 ? 1 : -1;
  // Unit normals pointing out of the polygon, one per edge (edge i runs from point i to i + 1).
  std::vector<QPointF> normals(n);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF edge = points[(i + 1) % n] - points[i];
    const double length = std::hypot(edge.x(), edge.y());
    if (length < 1e-9) return std::nullopt;
    normals[i] = QPointF(edge.y(), -edge.x()) * (side / length);
  }
  const double h = width / 2;
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  std::vector<QPointF> outer;
  std::vector<QPointF> inner;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& before = normals[(i + n - 1) % n];
    const QPointF& after = normals[i];
    // Outside, a bevel: the two offset edges' ends joined by a straight cut.
    outer.push_back(points[i] + before * h);
    outer.push_back(points[i] + after * h);
    // Inside, the offset edges meet at a point.
    const double cosine = before.x() * after.x() + before.y() * after.y();
    if (1 + cosine < 1e-6) return std::nullopt;
    inner.push_back(points[i] - (before + after) * (h / (1 + cosine)));
  }
  ring.addPolygon(QPolygonF(QList<QPointF>(outer.begin(), outer.end())));
  ring.closeSubpath();
  ring.addPolygon(QPolygonF(QList<QPointF>(inner.begin(), inner.end())));
  ring.closeSubpath();
  return ring;
}

void fillFace(QPainter& painter, std::span<const QPointF> points, const QColor& colour, bool outline) {
  if (points.empty()) return;
  QPainterPath path(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  path.closeSubpath();
  painter.fillPath(path, colour);
  if (!outline) return;
  // Unscaled, Qt draws a 1 px pen with its quick hairline stroker. Scaled (a 2x display, a
  // resized window) it falls back to its general stroker, which costs several times what
  // filling the outline's ring does; a face squashed flat (mid-turn) is stroked regardless.
  const QColor edge = scaleQColor(colour, 0.7);
  const bool scaled = painter.deviceTransform().type() > QTransform::TxTranslate;
  if (const auto ring = scaled ? strokeRing(points, 1) : std::nullopt) {
    painter.fillPath(*ring, edge);
  } else {
    painter.strokePath(path, QPen(edge, 1));
  }
}

void drawPrism(QPainter& painter, const Prism& prism, const QColor& colour) {
  fillFace(painter, prism.right, scaleQColor(colour, 0.55));
  fillFace(painter, prism.front, scaleQColor(colour, 0.75));
  fillFace(painter, prism.top, colour);
}

QTransform topFaceTextMatrix(double flip, double txNx, double txNy) {
  const double txLen = std::sqrt(txNx * txNx + txNy * txNy);
  // QTransform(m11, m12, m21, m22, dx, dy) maps x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
  return QTransform(txNx / txLen, txNy * flip / txLen, -txNx * flip / txLen, txNy / txLen, 0, 0);
}

void topFaceTextTransform(QPainter& painter, QPointF anchor, double flip) {
  painter.translate(anchor);
  painter.setTransform(topFaceTextMatrix(flip), true);
}

}  // namespace growdeck
