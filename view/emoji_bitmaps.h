#pragma once

#include <string_view>

#include <QImage>

namespace growdeck {

// Ripe plots move every frame, so their emoji are typeset once into small bitmaps and copied
// afterwards. Both caches live for the whole process and are never emptied; a bitmap keeps the
// pixel ratio it was made at.

// 40 x 40 board pixels: the emoji in "20px serif" centred on (20, 20).
const QImage& emojiBitmap(std::string_view emoji, double ratio);

// kGlowBitmapSize board pixels square: the same emoji centred, over a gold glow of blur 15.
inline constexpr double kGlowBitmapSize = 72;
const QImage& goldenGlowBitmap(std::string_view emoji, double ratio);

}  // namespace growdeck
