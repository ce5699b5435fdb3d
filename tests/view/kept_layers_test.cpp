// The farm view keeps what does not move as bitmaps on the device-pixel grid; copied back they
// give the picture that drawing the same parts afresh gives.
#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "view/farm_view.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"

namespace growdeck {
namespace {

using namespace testing_support;

// How a frame reaches the screen: a backing store at the display's pixel ratio, the board
// placed at a possibly fractional offset and scale inside the window.
struct Placement {
  const char* name;
  double ratio;
  double scale;
  QPointF offset;
};

QImage drawFrameAt(FarmView& frame, const Placement& at) {
  QImage image(static_cast<int>(std::ceil((672 * at.scale + at.offset.x() + 1) * at.ratio)),
               static_cast<int>(std::ceil((378 * at.scale + at.offset.y() + 1) * at.ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(at.ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.translate(at.offset);
  painter.scale(at.scale, at.scale);
  frame.drawFrame(painter);
  return image;
}

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

// The largest difference of any channel, leaving out the pixels of `skip`.
int largestChannelDifference(const QImage& a, const QImage& b, const QRect& skip = QRect()) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (!skip.contains(x, y)) largest = std::max(largest, channelDifference(pa[x], pb[x]));
    }
  }
  return largest;
}

// The mean of the largest channel difference over the pixels of `area`.
double meanChannelDifference(const QImage& a, const QImage& b, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) sum += channelDifference(a.pixel(x, y), b.pixel(x, y));
  return sum / (area.width() * area.height());
}

// The device pixels a plot's box covers, with room for the pulse's growth.
QRect devicePixelsOf(const FarmView& frame, const std::string& key, const Placement& at) {
  for (const auto& [name, prism] : frame.framePrisms()) {
    if (name != key) continue;
    QRectF bounds;
    for (const auto* face : {&prism.top, &prism.right, &prism.front})
      for (const QPointF& p : *face) bounds |= QRectF(p, QSizeF(0.01, 0.01));
    const QTransform toDevice = QTransform::fromScale(at.scale, at.scale) *
                                QTransform::fromTranslate(at.offset.x(), at.offset.y()) *
                                QTransform::fromScale(at.ratio, at.ratio);
    const double grow = 0.08 * std::max(bounds.width(), bounds.height()) * at.scale * at.ratio + 2 * at.ratio;
    return toDevice.mapRect(bounds).adjusted(-grow, -grow, grow, grow).toAlignedRect();
  }
  return {};
}

// The frame's plots drawn afresh, every part through its drawing routine in the frame's order:
// the box (pulsing or not), the still icon and the label, then every countdown. The boards
// here have nothing that moves with the clock.
QImage drawAfreshAt(const FarmView& frame, const Placement& at) {
  QImage image(static_cast<int>(std::ceil((672 * at.scale + at.offset.x() + 1) * at.ratio)),
               static_cast<int>(std::ceil((378 * at.scale + at.offset.y() + 1) * at.ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(at.ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.translate(at.offset);
  painter.scale(at.scale, at.scale);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  const double flip = frame.flipFactor();
  for (std::size_t i = 0; i < frame.plots().size(); ++i) {
    const PlotPicture& plot = frame.plots()[i];
    const PlotEffects& effects = frame.effects()[i];
    EXPECT_FALSE(plot.moves()) << plot.key;
    painter.save();
    if (effects.pulsing()) {
      drawHitPulse(painter, plot.prism, plot.colour, effects.hitAge);
    } else {
      drawPrism(painter, plot.prism, plot.colour);
    }
    drawStillIcon(painter, plot.icon, plot.c);
    if (!plot.label.empty()) drawKeyLabel(painter, flip, plot.label, plot.growth, plot.colour, plot.c, plot.labelRoom);
    painter.restore();
  }
  for (const PlotPicture& plot : frame.plots())
    drawCountdown(painter, plot.stage, countdownAt(plot, frame.frameContext().now), plot.c);
  return image;
}

class KeptLayersTest : public ::testing::TestWithParam<Placement> {};

// Boxes, icons, labels and countdowns copied from their kept bitmaps look as they do drawn
// afresh: every stage that holds still, growth fills at several heights, a pulsing plot beside
// resting ones, and the second frame (all copies) as well as the first (which draws them).
TEST_P(KeptLayersTest, KeptFrameMatchesFrameDrawnAfresh) {
  const Placement at = GetParam();
  GameState state = createDefaultGameState();
  const Stage stages[] = {Stage::Empty, Stage::Watering, Stage::Sprout, Stage::Tree, Stage::Fallow,
                          Stage::Overworked};
  std::size_t i = 0;
  ManualClocks clocks;
  for (auto& [key, cell] : state.cells) {
    cell.stage = stages[i % 6];
    cell.hitCount = static_cast<std::int64_t>(i % 11);
    if (cell.stage == Stage::Fallow) cell.fallowUntil = clocks.wall + 65'000 + static_cast<Millis>(i) * 1000;
    if (cell.stage == Stage::Overworked) cell.overworkedUntil = clocks.wall + static_cast<Millis>(i) * 1000;
    ++i;
  }
  Animations animations;
  animations.recentHits["KeyF"] = clocks.wall - 50;

  FarmView cached(clocks.clocks());
  cached.setGameState(&state);
  cached.setAnimations(&animations);
  for (int round = 0; round < 2; ++round) {
    const QImage actual = drawFrameAt(cached, at);
    const QImage expected = drawAfreshAt(cached, at);
    if (round == 1) keepFrame(actual, std::string("kept_layers_") + at.name);
    // Compositing a part first onto transparency and then onto the surface rounds once more
    // than drawing it onto the surface; nothing else may differ, except that the pulsing plot
    // is its resting bitmaps resampled at the pulse's scale, which softens its edges a little.
    const QRect pulsing = devicePixelsOf(cached, "KeyF", at);
    ASSERT_FALSE(pulsing.isEmpty());
    EXPECT_LE(largestChannelDifference(actual, expected, pulsing), 2) << "round " << round;
    EXPECT_LE(meanChannelDifference(actual, expected, pulsing.intersected(actual.rect())), 2.0) << "round " << round;
  }
}

// A plot whose record changes (a hit grows its label's fill, a stage changes its colour and
// icon) is drawn anew rather than copied from the old bitmap.
TEST_P(KeptLayersTest, ChangedPlotIsDrawnAgain) {
  const Placement at = GetParam();
  GameState state = createDefaultGameState();
  ManualClocks clocks;
  Animations animations;
  FarmView cached(clocks.clocks());
  cached.setGameState(&state);
  cached.setAnimations(&animations);
  drawFrameAt(cached, at);
  state.cells["KeyA"].stage = Stage::Watering;
  state.cells["KeyA"].hitCount = 6;
  state.cells["KeyS"].stage = Stage::Tree;
  state.cells["KeyS"].hitCount = 30;
  const QImage changed = drawFrameAt(cached, at);
  EXPECT_LE(largestChannelDifference(changed, drawAfreshAt(cached, at)), 2);
}

INSTANTIATE_TEST_SUITE_P(Placements, KeptLayersTest,
                         ::testing::Values(Placement{"ratio1", 1, 1, {0, 0}}, Placement{"ratio2", 2, 1, {0, 0}},
                                           Placement{"scaled", 1, 1.37, {3.25, 7.6}},
                                           Placement{"scaled_ratio2", 2, 0.83, {11.5, 0.3}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck
