#pragma once

#include <string_view>

#include <QImage>
#include <QPointF>

class QPainter;

namespace growdeck {

// Ripe plots move every frame, so their emoji are typeset once into small bitmaps and copied
// afterwards. Both caches live for the whole process and are never emptied; a bitmap keeps the
// pixel ratio it was made at.

// 40 x 40 board pixels: the emoji in "20px serif" centred on (20, 20).
const QImage& emojiBitmap(std::string_view emoji, double ratio);

// Draws an emoji as "<size>px serif" text would be drawn, centred horizontally on at.x(), with
// the middle of its em box (middle) or its baseline (alphabetic) on at.y(). Each emoji and
// size is typeset once into a bitmap: colour emoji are slow to typeset every frame.
void drawEmoji(QPainter& painter, std::string_view emoji, int pixelSize, QPointF at, bool middle = true);

// kGlowBitmapSize board pixels square: the same emoji centred, over a gold glow of blur 15.
inline constexpr double kGlowBitmapSize = 72;
const QImage& goldenGlowBitmap(std::string_view emoji, double ratio);

}  // namespace growdeck
