#include "ui/input_region.h"

#include <gtest/gtest.h>

#include "farm/board_layout.h"

namespace growdeck {
namespace {

// The board shown at its own size, and at half of it 10 px right and 20 px down.
const QRectF kFull(0, 0, kBoardWidth, kBoardHeight);
const QRectF kHalf(10, 20, kBoardWidth / 2, kBoardHeight / 2);

// The back corner plot (column 0, row 0) with a box of this height.
Prism backCorner(double height) {
  return buildPrism(0, 0, 1, height, kTileWidth, kTileHeight, kOriginXUnflipped, kOriginY);
}

struct RegionCase {
  const char* name;
  QRectF displayed;
  std::vector<PlotOutline> plots;
  QPointF point;  // board pixels
  bool inside;
};

class PlotsDrawnRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(PlotsDrawnRegion, HoldsWhatThePlotsDrawAndNothingAboveTheBoard) {
  const RegionCase& c = GetParam();
  const QRegion region = plotsDrawnRegion(c.displayed, c.plots);
  const QPointF scale(c.displayed.width() / kBoardWidth, c.displayed.height() / kBoardHeight);
  const QPoint at(static_cast<int>(c.displayed.left() + c.point.x() * scale.x()),
                  static_cast<int>(c.displayed.top() + c.point.y() * scale.y()));
  EXPECT_EQ(region.contains(at), c.inside) << "at " << at.x() << "," << at.y();
}

const Prism kLow = backCorner(8);
const Prism kTall = backCorner(26);
const QPointF kTopLow = centroid(kLow.top);
const QPointF kTopTall = centroid(kTall.top);
const PlotOutline::Rise kEmoji{QRectF(kTopTall.x() - 15, kTopTall.y() - 40, 30, 30), true};
const PlotOutline::Rise kText{QRectF(kTopTall.x() - 15, kTopTall.y() - 40, 30, 30), false};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotsDrawnRegion,
    ::testing::Values(
        RegionCase{"top_face", kFull, {{kLow, {}}}, kTopLow, true},
        RegionCase{"front_face", kFull, {{kLow, {}}}, centroid(kLow.front), true},
        RegionCase{"right_face", kFull, {{kLow, {}}}, centroid(kLow.right), true},
        // Above a low box's back corner nothing is drawn; a tall one reaches up there.
        RegionCase{"above_a_low_box", kFull, {{kLow, {}}}, kLow.top[0] - QPointF(0, 12), false},
        RegionCase{"the_same_height_above_a_tall_box", kFull, {{kTall, {}}}, kLow.top[0] - QPointF(0, 12), true},
        RegionCase{"beside_the_box", kFull, {{kLow, {}}}, kLow.top[0] + QPointF(-30, 0), false},
        RegionCase{"middle_of_an_emoji", kFull, {{kTall, {kEmoji}}}, kEmoji.reach.center(), true},
        RegionCase{"corner_of_an_emoji_reach", kFull, {{kTall, {kEmoji}}}, kEmoji.reach.topLeft() + QPointF(1, 1),
                   false},
        RegionCase{"corner_of_a_text", kFull, {{kTall, {kText}}}, kText.reach.topLeft() + QPointF(1, 1), true},
        RegionCase{"half_size_top_face", kHalf, {{kLow, {}}}, kTopLow, true},
        RegionCase{"half_size_above_a_low_box", kHalf, {{kLow, {}}}, kLow.top[0] - QPointF(0, 14), false},
        RegionCase{"no_plots", kFull, {}, kTopLow, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotsDrawnRegion, TheWholeBoardLeavesTheRoomAboveItsBackEdgesOut) {
  std::vector<PlotOutline> plots;
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    plots.push_back({buildPrism(col, row, slot.width, 8, kTileWidth, kTileHeight, kOriginXUnflipped, kOriginY), {}});
  });
  const QRegion region = plotsDrawnRegion(kFull, plots);
  // The old outline's lifted back corner, and the middle of the strip above the back-right edge.
  const QPointF back = isoProject(0, 0, kTileWidth, kTileHeight, kOriginXUnflipped, kOriginY);
  const QPointF right = isoProject(15, 0, kTileWidth, kTileHeight, kOriginXUnflipped, kOriginY);
  EXPECT_FALSE(region.contains((back - QPointF(0, 20)).toPoint()));
  EXPECT_FALSE(region.contains(((back + right) / 2 - QPointF(0, 20)).toPoint()));
  // Every plot's top face is in it.
  for (const PlotOutline& plot : plots) EXPECT_TRUE(region.contains(centroid(plot.prism.top).toPoint()));
}

TEST(SpritesDrawnRegion, HoldsTheCharacterAndMovesInSteps) {
  const QRectF sprite(300, 200, 40, 40);
  const QRegion here = spritesDrawnRegion(kFull, std::vector<QRectF>{sprite});
  EXPECT_TRUE(here.contains(sprite.center().toPoint()));
  // Every point of the character's disc, wherever it is between two steps.
  for (double dx : {-3.0, 0.0, 3.0}) {
    const QRectF moved = sprite.translated(dx, 0);
    EXPECT_TRUE(here.contains((moved.center() + QPointF(19, 0) * (dx >= 0 ? 1 : -1)).toPoint())) << dx;
  }
  EXPECT_FALSE(here.contains(sprite.topLeft().toPoint()));
  // A step shorter than the grid leaves the region as it was; a longer one moves it.
  EXPECT_EQ(spritesDrawnRegion(kFull, std::vector<QRectF>{sprite.translated(2, 1)}), here);
  EXPECT_NE(spritesDrawnRegion(kFull, std::vector<QRectF>{sprite.translated(2 * kSpriteGrid, 0)}), here);
  EXPECT_TRUE(spritesDrawnRegion(kFull, {}).isEmpty());
}

}  // namespace
}  // namespace growdeck
