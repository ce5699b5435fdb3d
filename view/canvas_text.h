#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <string_view>

class QPainter;

namespace growdeck {

// The colour emoji font the crops are drawn in; the program warns when it is missing.
inline constexpr const char* kEmojiFontFamily = "Noto Color Emoji";

// Fonts by pixel size, the one place that makes them for the board and the panels.
// "serif" text on the board is always an emoji, so it goes to the colour emoji font first.
QFont emojiFont(int pixelSize);
QFont sansFont(int pixelSize, bool bold);
// The desktop's own text font and its fixed-width one; letter spacing in em.
QFont uiFont(int pixelSize, int weight = QFont::Normal, double letterSpacingEm = 0);
QFont monoFont(int pixelSize, int weight = QFont::Normal);

enum class TextBaseline { Middle, Alphabetic };

// Draws text centred horizontally on `at`; Middle puts the middle of the em box on at.y(),
// Alphabetic puts the baseline there. Uses the painter's current font and pen.
void drawCentredText(QPainter& painter, QPointF at, const QString& text, TextBaseline baseline = TextBaseline::Middle);

inline QString toQString(std::string_view text) { return QUtf8StringView(text).toString(); }

}  // namespace growdeck
