#pragma once

#include <array>

#include <QPointF>

#include "farm/time.h"
#include "view/plot_measures.h"

namespace growdeck {

// Where the moving parts of every ripe, golden or pest-ridden plot stand at one moment: the
// ripe crop's bob, the glow's veil and dots, the golden sparkles and veil, the pest's sway.
// They depend on the wall clock alone, so all plots move in step and one value serves the
// whole board; each display frame works it out once and every plot copies its parts from it.
struct PlotMotion {
  double bob = 0;                                    // the ripe crop's offset down, board pixels
  double glowVeil = 0;                               // alpha of the ripe glow's veil
  std::array<QPointF, plot_measures::kGlowDots> dots{};  // from the top face's centre
  std::array<double, plot_measures::kGlowDots> dotAlpha{};
  std::array<QPointF, plot_measures::kSparkles> sparkles{};  // from the top face's centre
  double goldVeil = 0;                                   // alpha of the golden crop's veil
  double pestSway = 0;                                   // the pest's offset right, board pixels

  bool operator==(const PlotMotion&) const = default;
};

PlotMotion plotMotionAt(Millis now);

}  // namespace growdeck
