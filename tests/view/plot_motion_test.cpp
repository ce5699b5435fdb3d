// The plots' slow movements as the painters draw them: held to whole device pixels and to
// alpha steps, each within half a step of the exact movement, and the next change found.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/plot_motion.h"

namespace growdeck {
namespace {

struct Quantity {
  std::string name;
  std::function<double(const PlotMotion&)> value;
  bool position;  // a position in board pixels; otherwise an alpha
  double alphaStep = 0;
};

std::vector<Quantity> quantities() {
  std::vector<Quantity> q{
      {"bob", [](const PlotMotion& m) { return m.bob; }, true},
      {"glow veil", [](const PlotMotion& m) { return m.glowVeil; }, false, kVeilAlphaStep},
      {"gold veil", [](const PlotMotion& m) { return m.goldVeil; }, false, kVeilAlphaStep},
      {"pest sway", [](const PlotMotion& m) { return m.pestSway; }, true},
  };
  for (std::size_t i = 0; i < plot_look::kGlowDots; ++i) {
    q.push_back({"dot " + std::to_string(i) + " x", [i](const PlotMotion& m) { return m.dots[i].x(); }, true});
    q.push_back({"dot " + std::to_string(i) + " y", [i](const PlotMotion& m) { return m.dots[i].y(); }, true});
    q.push_back({"dot " + std::to_string(i) + " alpha", [i](const PlotMotion& m) { return m.dotAlpha[i]; }, false,
                 kDotAlphaStep});
  }
  for (std::size_t i = 0; i < plot_look::kSparkles; ++i) {
    q.push_back({"sparkle " + std::to_string(i) + " x", [i](const PlotMotion& m) { return m.sparkles[i].x(); }, true});
    q.push_back({"sparkle " + std::to_string(i) + " y", [i](const PlotMotion& m) { return m.sparkles[i].y(); }, true});
  }
  return q;
}

// Over ten seconds, at ratio 1 and 2: each held value lies on its grid (whole device pixels,
// whole alpha steps), within half a step of the exact one, and moves through many steps.
TEST(PlotMotionValues, HeldWithinHalfAStepOfTheExactMovement) {
  constexpr Millis kStart = 1'700'000'000'000;
  for (const double ratio : {1.0, 2.0}) {
    for (const Quantity& q : quantities()) {
      const double step = q.position ? 1 / ratio : q.alphaStep;
      std::set<double> seen;
      for (Millis t = kStart; t < kStart + 10'000; t += 7) {
        const double held = q.value(plotMotion(t, ratio));
        const double exact = q.value(exactPlotMotion(t));
        EXPECT_LE(std::abs(held - exact), step / 2 + 1e-9) << q.name << " at ratio " << ratio << ", " << t - kStart;
        EXPECT_NEAR(held / step, std::round(held / step), 1e-6) << q.name << " off its grid at ratio " << ratio;
        seen.insert(held);
      }
      // The smallest movement (the pest's 3 px sway) passes through 7 whole pixels at ratio 1.
      EXPECT_GE(seen.size(), 5u) << q.name << " at ratio " << ratio << " hardly moves";
    }
  }
}

// The next change is the first whole millisecond whose held value differs, for the parts asked
// about only.
TEST(PlotMotionValues, NextChangeIsTheFirstMillisecondThatDiffers) {
  constexpr Millis kStart = 1'700'000'000'000;
  const std::vector<MotionParts> partsTable{
      {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
  for (const double ratio : {1.0, 2.0}) {
    for (const MotionParts& parts : partsTable) {
      for (Millis from = kStart; from < kStart + 3000; from += 97) {
        const PlotMotion drawn = plotMotion(from, ratio);
        const Millis next = nextMotionChange(drawn, from, ratio, parts);
        ASSERT_GT(next, from) << "the value at `from` is the one drawn";
        ASSERT_LT(next, from + 1000) << "every part changes within a second";
        EXPECT_TRUE(motionDiffers(plotMotion(next, ratio), drawn, parts));
        for (Millis t = from; t < next; ++t) ASSERT_FALSE(motionDiffers(plotMotion(t, ratio), drawn, parts)) << t;
      }
    }
  }
  EXPECT_EQ(nextMotionChange(plotMotion(kStart, 1), kStart, 1, {}, 500), kStart + 500) << "nothing moves";
}

}  // namespace
}  // namespace growdeck
