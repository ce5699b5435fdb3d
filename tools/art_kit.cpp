/*
 * Builds the shapes the sprites reuse: a ten-point star outline, a teardrop pointing along an
 * angle, and open and closed eyes. Each function computes its points from a centre and a radius in
 * the caller's coordinates, and paints through the kit's flat and stroke helpers.
 */
#include "tools/art_kit.h"

#include <cmath>
#include <numbers>

namespace growdeck::art {

QPainterPath starPath(QPointF centre, double outer, double inner, double turnDegrees) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    // Even steps use the outer radius and odd steps the inner, 36° apart, so i = 0 is an outer
    // point; the -90 puts that point straight up when turnDegrees is 0, because y grows downward.
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = (turnDegrees - 90 + 36.0 * i) * std::numbers::pi / 180;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  path.closeSubpath();
  return path;
}

QPainterPath dropPath(QPointF tip, double radius, double angleDegrees) {
  const double a = angleDegrees * std::numbers::pi / 180;
  const QPointF along(std::cos(a), std::sin(a));
  const QPointF across(-along.y(), along.x());
  // The round end's centre sits 2.2 radii behind the tip: with radius 10, angle 90 and the tip at
  // (0, 0), along is (0, 1) and the centre is (0, -22).
  const QPointF centre = tip - along * (radius * 2.2);
  QPainterPath path;
  path.moveTo(tip);
  path.quadTo(centre + along * radius * 0.9 + across * radius * 1.05, centre + across * radius);
  path.cubicTo(centre + across * radius - along * radius * 1.35, centre - across * radius - along * radius * 1.35,
               centre - across * radius);
  path.quadTo(centre + along * radius * 0.9 - across * radius * 1.05, tip);
  path.closeSubpath();
  return path;
}

void eye(QPainter& p, QPointF centre, double radius) {
  flat(p, colour::ink);
  p.drawEllipse(centre, radius, radius * 1.12);
  flat(p, colour::white);
  p.drawEllipse(centre + QPointF(-radius * 0.32, -radius * 0.38), radius * 0.36, radius * 0.36);
}

void happyEye(QPainter& p, QPointF centre, double radius) {
  QPainterPath arc;
  arc.moveTo(centre + QPointF(-radius, radius * 0.35));
  arc.quadTo(centre + QPointF(0, -radius * 1.1), centre + QPointF(radius, radius * 0.35));
  stroke(p, arc, kOutline);
}

}  // namespace growdeck::art
