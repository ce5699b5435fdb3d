#include "view/plot_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace growdeck {

using namespace plot_look;

namespace {

constexpr double kPi = std::numbers::pi;

double toPixels(double value, double deviceScale) { return std::round(value * deviceScale) / deviceScale; }
QPointF toPixels(QPointF p, double deviceScale) { return {toPixels(p.x(), deviceScale), toPixels(p.y(), deviceScale)}; }
double toStep(double alpha, double step) { return std::round(alpha / step) * step; }

}  // namespace

PlotMotion exactPlotMotion(Millis now) {
  const double t = static_cast<double>(now);
  PlotMotion m;
  m.bob = kBobAmplitude * std::sin(t / kBobTimeMs);
  m.glowVeil = kGlowVeilBase + kGlowVeilSwing * (0.5 + 0.5 * std::sin(2 * kPi * t / kGlowPeriodMs));
  for (int i = 0; i < kGlowDots; ++i) {
    const auto k = static_cast<std::size_t>(i);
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
  m.goldVeil = kGoldVeilBase + kGoldVeilSwing * std::sin(t / kGoldVeilTimeMs);
  m.pestSway = kPestSway * std::sin(t / kPestSwayTimeMs);
  return m;
}

PlotMotion plotMotion(Millis now, double deviceScale) {
  PlotMotion m = exactPlotMotion(now);
  m.bob = toPixels(m.bob, deviceScale);
  m.glowVeil = toStep(m.glowVeil, kVeilAlphaStep);
  for (QPointF& dot : m.dots) dot = toPixels(dot, deviceScale);
  for (double& alpha : m.dotAlpha) alpha = toStep(alpha, kDotAlphaStep);
  for (QPointF& sparkle : m.sparkles) sparkle = toPixels(sparkle, deviceScale);
  m.goldVeil = toStep(m.goldVeil, kVeilAlphaStep);
  m.pestSway = toPixels(m.pestSway, deviceScale);
  return m;
}

bool motionDiffers(const PlotMotion& a, const PlotMotion& b, MotionParts parts) {
  if (parts.ripe && (a.cropDiffers(b) || a.glowDiffers(b))) return true;
  if (parts.golden && a.goldenDiffers(b)) return true;
  return parts.pest && a.pestDiffers(b);
}

Millis nextMotionChange(const PlotMotion& drawn, Millis from, double deviceScale, MotionParts parts, Millis horizon) {
  if (!parts.any()) return from + horizon;
  // A whole millisecond at a time: the frame loop's clock has no finer step, so no change is
  // passed over; the fastest part changes within a few dozen.
  for (Millis t = from; t < from + horizon; ++t) {
    if (motionDiffers(plotMotion(t, deviceScale), drawn, parts)) return t;
  }
  return from + horizon;
}

}  // namespace growdeck
