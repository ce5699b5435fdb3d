#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QPointF>
#include <QRectF>

#include "farm/game_state.h"
#include "farm/stage.h"
#include "farm/time.h"
#include "view/plot_motion.h"
#include "view/iso_geometry.h"
#include "view/plot_measures.h"

class QPainter;

namespace growdeck {

// The parts a plot draws of its own record, each beside the rectangle it reaches (board
// pixels, with room for outlines and antialiasing). The timed effects are in plot_effects.h;
// their sizes and times are in plot_measures.h.

// Whether a pest on a plot at this stage is drawn.
bool showsPest(Stage stage);

// The box: its corners, and what its outline reaches.
QRectF boxExtent(const Prism& prism);
QRectF boxReach(const Prism& prism);

// The stage icon: a still emoji, or the ripe crop from its bitmap, `bob` pixels down.
void drawStillIcon(QPainter& painter, std::string_view icon, QPointF c);
void drawRipeCrop(QPainter& painter, std::string_view crop, QPointF c, double bob);
QRectF stillIconReach(QPointF c);
QRectF ripeCropReach(QPointF c);  // over the whole of its bob

// The ripe glow: the pulsing veil over the top face and its four circling dots.
void drawRipeGlow(QPainter& painter, const Prism& prism, const PlotMotion& motion);
QRectF ripeGlowReach(const Prism& prism);
QRectF ripeDotsReach(const Prism& prism);  // the dots alone

// The countdown of an overworked or fallow plot: "20s" for an overworked plot, "3:00" for a
// fallow one; seconds are rounded up, never below 0.
std::string countdownText(Stage stage, Millis until, Millis now);
// Countdowns are drawn after every plot, so that no taller plot in front hides one.
QPointF countdownAnchor(QPointF c);
void drawCountdown(QPainter& painter, Stage stage, const std::string& text, QPointF c);
QRectF countdownReach(const Prism& prism, const std::string& text);

// The key label laid on the top face, with its growth fill.
// Hits a plot needs at this stage before it grows, as the fill shows them: the game's own
// numbers, and 0 for the stages whose label shows no fill (an empty plot among them).
int growthNeed(Stage stage);
// `growth` is the fill, 0 to 1. A label wider than `room` (0: no limit) is drawn in a smaller
// font.
void drawKeyLabel(QPainter& painter, double flip, std::string_view label, double growth, const QColor& colour,
                  QPointF c, double room = 0);
// How wide a label may be on a plot `width` key units wide: kLabelRoomPerUnit per unit, and no
// wider than the top face is along the label's line, kLabelMargin clear of its edges.
double labelRoom(double width);
// The text's box and the fill's band, as laid on the face; labelReach adds the antialiasing.
QRectF labelExtent(std::string_view label, QPointF c, double flip);
QRectF labelReach(std::string_view label, QPointF c, double flip);

}  // namespace growdeck
