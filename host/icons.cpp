#include "host/icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace growdeck {
namespace {

// Finished artwork is compiled in as a resource when the icons folder has it; until then the
// figures are drawn here.
QImage compiledIn(const char* path, QSize size) {
  if (!QFile::exists(path)) return {};
  QImage image(path);
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The pot and sprout in a 44-unit box; both icons draw this figure.
void paintSprout(QPainter& p, const QBrush& pot, const QBrush& plant, const QPen& outline) {
  QPainterPath stem;
  stem.moveTo(22, 26);
  stem.cubicTo(22, 21, 21.5, 17, 22, 12);
  p.setPen(QPen(plant, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(stem);

  QPainterPath leftLeaf;
  leftLeaf.moveTo(22, 17);
  leftLeaf.cubicTo(17, 19, 6, 15, 5, 5);
  leftLeaf.cubicTo(14, 4, 22, 9, 22, 17);
  QPainterPath rightLeaf;
  rightLeaf.moveTo(22, 13);
  rightLeaf.cubicTo(26, 14, 35, 12, 37, 5);
  rightLeaf.cubicTo(30, 4, 23, 7, 22, 13);
  p.setPen(outline);
  p.setBrush(plant);
  p.drawPath(leftLeaf);
  p.drawPath(rightLeaf);

  QPainterPath body;
  body.moveTo(10, 30);
  body.lineTo(34, 30);
  body.lineTo(31, 41);
  body.lineTo(13, 41);
  body.closeSubpath();
  p.setBrush(pot);
  p.drawPath(body);
  p.drawRoundedRect(QRectF(6, 25, 32, 6), 1.5, 1.5);
}

}  // namespace

QImage windowIconImage() {
  if (QImage file = compiledIn(":/icons/32x32.png", {32, 32}); !file.isNull()) return file;
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#4caf50"));
  p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 7, 7);
  p.scale(32.0 / 44.0, 32.0 / 44.0);
  paintSprout(p, QColor("#ffffff"), QColor("#7bd34f"), QPen(QColor("#1b1b1b"), 1.6));
  return image;
}

QImage trayIconImage() {
  if (QImage file = compiledIn(":/icons/tray.png", {44, 44}); !file.isNull()) return file;
  QImage image(44, 44, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paintSprout(p, Qt::white, Qt::white, Qt::NoPen);
  return image;
}

QIcon windowIcon() { return QIcon(QPixmap::fromImage(windowIconImage())); }

QIcon trayIcon() { return QIcon(QPixmap::fromImage(trayIconImage())); }

}  // namespace growdeck
