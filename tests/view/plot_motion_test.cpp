// The moving parts every ripe, golden or pest-ridden plot shares: each swings over its whole
// range, and only there, as the clock runs.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/plot_motion.h"

namespace growdeck {
namespace {

struct Range {
  std::string name;
  std::function<double(const PlotMotion&)> value;
  double low;
  double high;
};

std::vector<Range> ranges() {
  std::vector<Range> r{
      {"bob", [](const PlotMotion& m) { return m.bob; }, -5, 5},
      {"glow veil", [](const PlotMotion& m) { return m.glowVeil; }, 0.08, 0.20},
      {"gold veil", [](const PlotMotion& m) { return m.goldVeil; }, 0.05, 0.25},
      {"pest sway", [](const PlotMotion& m) { return m.pestSway; }, -3, 3},
  };
  for (std::size_t i = 0; i < plot_measures::kGlowDots; ++i) {
    r.push_back({"dot " + std::to_string(i) + " x", [i](const PlotMotion& m) { return m.dots[i].x(); }, -14, 14});
    // Around a point 6 px above the centre, 7 px each way, bobbing 4 px more.
    r.push_back({"dot " + std::to_string(i) + " y", [i](const PlotMotion& m) { return m.dots[i].y(); }, -17, 5});
    r.push_back({"dot " + std::to_string(i) + " alpha", [i](const PlotMotion& m) { return m.dotAlpha[i]; }, 0, 0.8});
  }
  for (std::size_t i = 0; i < plot_measures::kSparkles; ++i) {
    r.push_back({"sparkle " + std::to_string(i) + " x", [i](const PlotMotion& m) { return m.sparkles[i].x(); }, -12,
                 12});
    r.push_back({"sparkle " + std::to_string(i) + " y", [i](const PlotMotion& m) { return m.sparkles[i].y(); }, -8,
                 4});
  }
  return r;
}

// Over thirty seconds each value stays in its range and comes within a tenth of it of both
// ends; a value that stood still, or ran out of its range, would show here.
TEST(PlotMotionValues, EachPartSwingsOverItsWholeRange) {
  constexpr Millis kStart = 1'700'000'000'000;
  for (const Range& r : ranges()) {
    double lowest = 1e9, highest = -1e9;
    for (Millis t = kStart; t < kStart + 30'000; t += 7) {
      const double v = r.value(plotMotionAt(t));
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    const double margin = (r.high - r.low) / 10;
    EXPECT_GE(lowest, r.low - 1e-9) << r.name;
    EXPECT_LE(highest, r.high + 1e-9) << r.name;
    EXPECT_LT(lowest, r.low + margin) << r.name << " never reaches its low end";
    EXPECT_GT(highest, r.high - margin) << r.name << " never reaches its high end";
  }
}

// The ripe crop is at the top of its bob when now / 800 is a quarter turn, and the four dots
// sit a quarter turn apart on their ellipse.
TEST(PlotMotionValues, AllPlotsShareOnePhaseOfTheClock) {
  const auto quarter = static_cast<Millis>(std::lround(800 * std::acos(0.0)));  // 800 * pi / 2
  EXPECT_NEAR(plotMotionAt(quarter).bob, 5, 1e-3);
  const PlotMotion m = plotMotionAt(0);
  EXPECT_NEAR(m.dots[0].x(), 14, 1e-9);
  EXPECT_NEAR(m.dots[1].x(), 0, 1e-9);
  EXPECT_NEAR(m.dots[2].x(), -14, 1e-9);
  EXPECT_EQ(plotMotionAt(123'456), plotMotionAt(123'456)) << "the clock alone decides";
}

}  // namespace
}  // namespace growdeck
