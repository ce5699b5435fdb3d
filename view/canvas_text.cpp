/*
 * Builds the fonts for the board and the panels, either from a family list or from a desktop
 * system font, each set to a pixel size and weight through one helper. It also draws text centred
 * on a point using whatever font and pen the painter already holds.
 */
#include "view/canvas_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

namespace growdeck {
namespace {

QFont atPixelSize(QFont font, int pixelSize, int weight) {
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

QFont ofFamilies(const QStringList& families, QFont::StyleHint hint) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  return font;
}

}  // namespace

QFont emojiFont(int pixelSize) {
  return atPixelSize(ofFamilies({QString::fromLatin1(kEmojiFontFamily), QStringLiteral("serif")}, QFont::Serif),
                     pixelSize, QFont::Normal);
}

QFont sansFont(int pixelSize, bool bold) {
  return atPixelSize(ofFamilies({QStringLiteral("sans-serif")}, QFont::SansSerif), pixelSize,
                     bold ? QFont::Bold : QFont::Normal);
}

QFont uiFont(int pixelSize, int weight, double letterSpacingEm) {
  QFont font = atPixelSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pixelSize, weight);
  // Absolute spacing is in pixels, so the em value is multiplied by the pixel size: 0.1 em at 20
  // px adds 2 px between letters. Zero leaves the font's own spacing untouched.
  if (letterSpacingEm != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacingEm * pixelSize);
  return font;
}

QFont monoFont(int pixelSize, int weight) {
  return atPixelSize(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelSize, weight);
}

void drawCentredText(QPainter& painter, QPointF at, const QString& text, TextBaseline baseline) {
  const QFontMetricsF metrics(painter.font());
  const double x = at.x() - metrics.horizontalAdvance(text) / 2;
  double y = at.y();
  // Middle moves the baseline down by half of ascent minus descent, which centres the glyph box on
  // at.y(): an ascent of 16 and a descent of 4 put the baseline 6 px below the point.
  if (baseline == TextBaseline::Middle) y += (metrics.ascent() - metrics.descent()) / 2;
  painter.drawText(QPointF(x, y), text);
}

}  // namespace growdeck
