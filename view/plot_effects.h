#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <QColor>
#include <QPointF>

#include "farm/game_state.h"
#include "view/frame_context.h"
#include "view/iso_geometry.h"

class QPainter;

namespace growdeck {

inline constexpr Millis kHitPulseMs = 200;
inline constexpr Millis kHarvestBurstMs = 1200;
inline constexpr Millis kPestRemovalMs = 1200;

inline constexpr std::string_view kGold = "#FFD700";
inline constexpr std::string_view kFallbackEmoji = "🍎";

// Grows the box about its top face's centre by up to 8 % and veils it white; the scale stays
// in the painter's transform until the plot's saved state is restored.
void drawHitPulse(QPainter& painter, const Prism& prism, const QColor& colour, double age,
                  double duration = kHitPulseMs);

// The pulse in its parts, for drawing the box from a bitmap: the scale at this age, the
// painter's transform scaled about the top face's centre, and the white veil over the faces.
double hitPulseScale(double age, double duration = kHitPulseMs);
void scaleForHitPulse(QPainter& painter, const Prism& prism, double scale);
void veilForHitPulse(QPainter& painter, const Prism& prism, double age, double duration = kHitPulseMs);

// The harvested fruit rising and fading, with its flash, particles and gold ring. The seed is
// the harvest time, so one harvest scatters the same way in every frame.
void drawHarvestBurst(QPainter& painter, const Prism& prism, std::string_view cropId, bool golden,
                      double age, double duration, std::int64_t seed);

// A still, gold-glowing copy of the fruit over the bobbing one, three circling sparkles and a
// pulsing gold veil on the top face.
void drawGoldenFruit(const FrameContext& context, const Prism& prism, const Cell& cell, QPointF c);

void drawPest(QPainter& painter, QPointF c, Millis now);

// The squashed pest fleeing in a green puff. The seed is the removal time.
void drawPestRemoval(QPainter& painter, const Prism& prism, double age, double duration,
                     std::int64_t seed);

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
