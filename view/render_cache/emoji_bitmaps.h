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

// The same bitmaps made afresh, for whoever keeps its own (a pixel ratio of 1 recorded, their
// pixels at `ratio` per board pixel).
QImage makeEmojiBitmap(std::string_view emoji, double ratio);
QImage makeGoldenGlowBitmap(std::string_view emoji, double ratio);
// An emoji as drawEmoji lays it, with where the text's middle and its baseline anchor lie in
// the image, in board pixels.
struct SizedEmoji {
  QImage image;
  QPointF anchor;
  QPointF baselineAnchor;
};
SizedEmoji makeSizedEmoji(std::string_view emoji, int pixelSize, double ratio);

}  // namespace growdeck
