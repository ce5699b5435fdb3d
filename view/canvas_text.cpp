#include "view/canvas_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

namespace growdeck {

QFont emojiFont(int pixelSize) {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji"), QStringLiteral("serif")});
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(pixelSize);
  return font;
}

QFont sansFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("sans-serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void drawCentredText(QPainter& painter, QPointF at, const QString& text, TextBaseline baseline) {
  const QFontMetricsF metrics(painter.font());
  const double x = at.x() - metrics.horizontalAdvance(text) / 2;
  double y = at.y();
  if (baseline == TextBaseline::Middle) y += (metrics.ascent() - metrics.descent()) / 2;
  painter.drawText(QPointF(x, y), text);
}

}  // namespace growdeck
