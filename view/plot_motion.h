#pragma once

#include <array>

#include <QPointF>

#include "farm/time.h"
#include "view/plot_look.h"

namespace growdeck {

// The slow movements of the plots' records (the ripe crop's bob, the glow's veil and dots, the
// golden sparkles and veil, the pest's sway), held to what the display can show: offsets in
// whole device pixels and alphas in steps (kVeilAlphaStep, kDotAlphaStep). Every plot moves in the same
// phase, so one value of this serves the whole board. The painters draw from it, so the
// picture of a resting board is a function of it alone and the frame loop need wake only when
// it changes.
struct PlotMotion {
  double bob = 0;                                    // the ripe crop's offset down, board pixels
  double glowVeil = 0;                               // alpha of the ripe glow's veil
  std::array<QPointF, plot_look::kGlowDots> dots{};  // from the top face's centre
  std::array<double, plot_look::kGlowDots> dotAlpha{};
  std::array<QPointF, plot_look::kSparkles> sparkles{};  // from the top face's centre
  double goldVeil = 0;                                   // alpha of the golden crop's veil
  double pestSway = 0;                                   // the pest's offset right, board pixels

  // Which parts differ between two values, each beside the plot parts it moves.
  bool cropDiffers(const PlotMotion& o) const { return bob != o.bob; }
  bool glowDiffers(const PlotMotion& o) const {
    return glowVeil != o.glowVeil || dots != o.dots || dotAlpha != o.dotAlpha;
  }
  bool goldenDiffers(const PlotMotion& o) const { return goldVeil != o.goldVeil || sparkles != o.sparkles; }
  bool pestDiffers(const PlotMotion& o) const { return pestSway != o.pestSway; }
  bool operator==(const PlotMotion&) const = default;
};

// Steps of the veils' alphas: 4 levels of 255 over a whole top face. The glow's dots are a
// couple of pixels across and twinkle between nothing and 0.8: their alpha steps by 8 levels.
inline constexpr double kVeilAlphaStep = 1.0 / 64;
inline constexpr double kDotAlphaStep = 1.0 / 32;

// The movements at `now`, exact, unrounded; what the full-rate picture would show.
PlotMotion exactPlotMotion(Millis now);
// The same held to whole device pixels (`deviceScale` device pixels to a board pixel) and to
// alpha steps: each value lies within half a device pixel, or half its alpha step, of the exact one.
PlotMotion plotMotion(Millis now, double deviceScale);

// The parts a board shows, so that a wake is asked for only for those.
struct MotionParts {
  bool ripe = false;
  bool golden = false;
  bool pest = false;
  bool any() const { return ripe || golden || pest; }
};
bool motionDiffers(const PlotMotion& a, const PlotMotion& b, MotionParts parts);

// The first whole millisecond from `from` to `from` + `horizon` at which the held movements of
// `parts` differ from `drawn`; `from` + `horizon` when none do before it.
Millis nextMotionChange(const PlotMotion& drawn, Millis from, double deviceScale, MotionParts parts,
                        Millis horizon = 1000);

}  // namespace growdeck
