/*
 * Works out from the wall clock alone where every plot's moving parts stand; each part is a sine
 * of the time over its own period, scaled by plot_measures.
 */
#include "view/plot_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace growdeck {

using namespace plot_measures;

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

PlotMotion plotMotionAt(Millis now) {
  const double t = static_cast<double>(now);
  PlotMotion m;
  m.bob = kBobAmplitude * std::sin(t / kBobTimeMs);
  // The sine is mapped onto 0..1, so the alpha swings between 0.08 and 0.20 once every
  // kGlowPeriodMs.
  m.glowVeil = kGlowVeilBase + kGlowVeilSwing * (0.5 + 0.5 * std::sin(2 * kPi * t / kGlowPeriodMs));
  for (int i = 0; i < kGlowDots; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Each dot starts a quarter turn after the one before, so the four stay evenly spaced.
    const double angle = t / kDotOrbitTimeMs + 2 * kPi * i / kGlowDots;
    const double jitter = kDotJitter * std::sin(t / kDotJitterTimeMs + 1.5 * i);
    m.dots[k] = QPointF(kDotOrbitX * std::cos(angle), kDotOrbitY * std::sin(angle) - kDotLift + jitter);
    m.dotAlpha[k] = std::clamp(0.4 + 0.4 * std::sin(t / kDotTwinkleTimeMs + i * kPi / 2), 0.0, 1.0);
  }
  for (int z = 0; z < kSparkles; ++z) {
    const double angle = t / kSparkleOrbitTimeMs + 2 * kPi * z / kSparkles;
    m.sparkles[static_cast<std::size_t>(z)] = QPointF(kSparkleOrbitX * std::cos(angle),
                                                      kSparkleOrbitY * std::sin(angle) - kIconLift);
  }
  // The sine is not mapped onto 0..1 here, so the alpha swings between 0.05 and 0.25.
  m.goldVeil = kGoldVeilBase + kGoldVeilSwing * std::sin(t / kGoldVeilTimeMs);
  m.pestSway = kPestSway * std::sin(t / kPestSwayTimeMs);
  return m;
}

}  // namespace growdeck
