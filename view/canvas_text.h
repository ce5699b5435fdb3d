#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <string_view>

class QPainter;

namespace growdeck {

// Fonts by pixel size, as the board names them: "serif" text on the board is always an emoji,
// so it goes to the colour emoji font first.
QFont emojiFont(int pixelSize);
QFont sansFont(int pixelSize, bool bold);

enum class TextBaseline { Middle, Alphabetic };

// Draws text centred horizontally on `at`; Middle puts the middle of the em box on at.y(),
// Alphabetic puts the baseline there. Uses the painter's current font and pen.
void drawCentredText(QPainter& painter, QPointF at, const QString& text, TextBaseline baseline = TextBaseline::Middle);

inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace growdeck
