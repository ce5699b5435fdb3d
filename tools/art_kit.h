#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

// Shared drawing kit for the character animations. Frames are painted without
// antialiasing from a small fixed palette: the sprites are shown at about a fifteenth of
// their size, where scaling smooths the edges, and flat colours keep the GIFs small.
namespace growdeck::art {

inline constexpr int kCanvas = 480;
inline constexpr double kOutline = 16;  // about one screen pixel at sprite size

namespace colour {
inline const QColor ink{0x2b, 0x1d, 0x16};
inline const QColor white{0xff, 0xff, 0xff};
inline const QColor frog{0x7c, 0xc9, 0x5a};
inline const QColor frogDark{0x5a, 0xa8, 0x45};
inline const QColor belly{0xd9, 0xf2, 0xae};
inline const QColor blush{0xff, 0x9e, 0xae};
inline const QColor red{0xe8, 0x4a, 0x4a};
inline const QColor redDark{0xbd, 0x35, 0x3a};
inline const QColor pink{0xff, 0x6f, 0xcf};
inline const QColor pinkLight{0xff, 0xc8, 0xf0};
inline const QColor yellow{0xff, 0xd2, 0x3f};
inline const QColor yellowLight{0xff, 0xf4, 0xa8};
inline const QColor chick{0xff, 0xdc, 0x4a};
inline const QColor orange{0xf5, 0x9a, 0x3c};
inline const QColor catWhite{0xfb, 0xf6, 0xec};
inline const QColor grey{0xa3, 0xab, 0xb5};
inline const QColor greyDark{0x7b, 0x84, 0x90};
inline const QColor sweat{0x86, 0xcf, 0xf5};
inline const QColor paper{0xf6, 0xe3, 0xb5};
inline const QColor screen{0xc4, 0xe9, 0xff};
inline const QColor mouth{0xc9, 0x45, 0x55};
}  // namespace colour

inline void outlined(QPainter& p, const QColor& fill, double width = kOutline) {
  p.setPen(QPen(colour::ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
}

inline void flat(QPainter& p, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
}

inline void ellipse(QPainter& p, QPointF centre, double rx, double ry, const QColor& fill, bool outline = true) {
  if (outline)
    outlined(p, fill);
  else
    flat(p, fill);
  p.drawEllipse(centre, rx, ry);
}

// A rounded limb from a to b: an ink stroke with the fill stroke inside it.
inline void limb(QPainter& p, QPointF a, QPointF b, double width, const QColor& fill) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour::ink, width + 2 * kOutline, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.setPen(QPen(fill, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
}

inline void stroke(QPainter& p, const QPainterPath& path, double width = kOutline * 0.8) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour::ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

QPainterPath starPath(QPointF centre, double outer, double inner, double turnDegrees = 0);
QPainterPath dropPath(QPointF tip, double radius, double angleDegrees);  // tip points along the angle

// A round cartoon eye looking slightly up, with a highlight.
void eye(QPainter& p, QPointF centre, double radius);
// A closed happy eye (an upward arc).
void happyEye(QPainter& p, QPointF centre, double radius);

}  // namespace growdeck::art
