#pragma once

#include <QRectF>
#include <QRegion>

namespace growdeck {

// The part of the window where the board takes the pointer: the outline of the isometric board
// (its ground and the room above it for the tallest plots, their crops and the characters
// standing on it), scaled to where the board is displayed, in the window's coordinates.
// Transparent pixels outside it let clicks through to the window below.
QRegion boardInputRegion(const QRectF& displayed, bool flipped);

}  // namespace growdeck
