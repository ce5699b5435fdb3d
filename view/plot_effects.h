#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <QColor>
#include <QPointF>
#include <QRectF>

#include "farm/animations.h"
#include "farm/crop_catalogue.h"
#include "farm/game_state.h"
#include "view/plot_motion.h"
#include "view/iso_geometry.h"

class QPainter;

namespace growdeck {

inline constexpr std::string_view kFallbackEmoji = "🍎";

// The timed effects of the registry and the golden crop and pest, each beside the rectangle it
// reaches (board pixels); their sizes and times are in plot_measures.h.

// Grows the box about its top face's centre by up to 8 % and veils it white; the scale stays
// in the painter's transform until the plot's saved state is restored.
void drawHitPulse(QPainter& painter, const Prism& prism, const QColor& colour, double age,
                  double duration = kHitPulseMs);

// The pulse in its parts, for drawing the box from a bitmap: the scale at this age, the
// painter's transform scaled about the top face's centre, and the white veil over the faces.
double hitPulseScale(double age, double duration = kHitPulseMs);
void scaleForHitPulse(QPainter& painter, const Prism& prism, double scale);
void veilForHitPulse(QPainter& painter, const Prism& prism, double age, double duration = kHitPulseMs);
// What `reach` (everything the plot draws unscaled) reaches at the pulse's largest.
QRectF hitPulseReach(const QRectF& reach, const Prism& prism);

// The harvested fruit rising and fading, with its flash, particles and gold ring. The seed is
// the harvest time, so one harvest scatters the same way in every frame.
void drawHarvestBurst(QPainter& painter, const Prism& prism, std::string_view cropId, bool golden, double age,
                      double duration, std::int64_t seed);
QRectF harvestBurstReach(const Prism& prism, bool golden);

// A still, gold-glowing copy of the fruit over the bobbing one, three circling sparkles and a
// pulsing gold veil on the top face.
// `crop` is the crop's emoji; empty (a crop the catalogue lacks) it shows no still copy.
void drawGoldenFruit(QPainter& painter, const Prism& prism, std::string_view crop, QPointF c,
                     const PlotMotion& motion);
// What of it moves: the sparkles and the veil; goldenFruitReach adds the still glow.
QRectF goldenMotionReach(const Prism& prism);
QRectF goldenSparklesReach(const Prism& prism);  // the sparkles alone
QRectF goldenFruitReach(const Prism& prism);

// The pest, `sway` pixels right of the centre.
void drawPest(QPainter& painter, QPointF c, double sway);
QRectF pestReach(QPointF c);

// The squashed pest fleeing in a green puff. The seed is the removal time.
void drawPestRemoval(QPainter& painter, const Prism& prism, double age, double duration, std::int64_t seed);
QRectF pestRemovalReach(const Prism& prism);

// A small filled circle.
void fillCircle(QPainter& painter, QPointF centre, double radius, const QColor& colour);

// Several small circles of one colour, drawn in one go.
struct Dot {
  QPointF centre;
  double radius = 0;
};
void fillCircles(QPainter& painter, std::span<const Dot> dots, const QColor& colour);

// Pixel ratio the emoji bitmaps are made at for drawing on this painter.
double bitmapRatio(const QPainter& painter);

}  // namespace growdeck
