#pragma once

#include <span>
#include <vector>

#include <QRectF>
#include <QRegion>

#include "farm/time.h"
#include "view/iso_geometry.h"
#include "view/plot_picture.h"

namespace growdeck {

// The part of the window where the board takes the pointer: the outline of the isometric board
// (its ground and the room above it for the tallest plots, their crops and the characters
// standing on it), scaled to where the board is displayed, in the window's coordinates.
// Transparent pixels outside it let clicks through to the window below.
QRegion boardInputRegion(const QRectF& displayed, bool flipped);

// What one plot draws, in board pixels: its box, and what rises above the box's top face.
struct PlotOutline {
  struct Rise {
    QRectF reach;
    // An emoji fills about the ellipse inside its reach, a text the whole rectangle.
    bool round = false;
    bool operator==(const Rise&) const = default;
  };
  Prism prism;
  std::vector<Rise> rises;
  bool operator==(const PlotOutline&) const = default;
};

// What rises above a plot as the board describes it, at `now`: its stage's icon or ripe crop, a
// golden fruit's glow, a pest, a countdown.
std::vector<PlotOutline::Rise> plotRises(const PlotPicture& plot, Millis now);

// How coarsely a character's place is laid on the window, in window pixels: a walking
// character changes the region once every few steps rather than at each.
inline constexpr int kSpriteGrid = 8;

// The pixels the board draws, in the window's coordinates, for a window cut to what it draws,
// with the board displayed at `displayed`: each plot's box and what rises above it, and apart
// from them (they move more often) the characters' squares (board pixels). Nothing of the
// transparent room above the board's back edges is in them.
QRegion plotsDrawnRegion(const QRectF& displayed, std::span<const PlotOutline> plots);
QRegion spritesDrawnRegion(const QRectF& displayed, std::span<const QRectF> sprites);

}  // namespace growdeck
