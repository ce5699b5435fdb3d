/*
 * Checks the window placement helpers against tables of cases, one test per table row, each named
 * by its row: placeOnScreens brings a saved window back onto the screens there are, fitCentred
 * scales the board into an area, boardMostlyShown counts how much of the board the screens show,
 * and besideBoard places a small window next to the board. The screens and the board size are
 * fixed constants shared by every table, so every expected rectangle can be worked out from them
 * by hand.
 */
#include "shell/screen_place.h"

#include <gtest/gtest.h>

namespace growdeck {
namespace {

// Two screens side by side, as Xinerama heads; the primary on the left.
const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1920, 1080);
// The board's own size, and the smallest window it is usable in.
const QSizeF kBoard(672, 378);
// Half of kBoard on each side.
const QSize kMinimum(336, 189);

struct PlaceCase {
  const char* name;
  QRect saved;
  std::vector<QRect> screens;
  QRect expected;
};

class ScreenPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenPlace, BringsTheBoardBackOntoAScreen) {
  // bigger_and_off_is_cut_and_brought_back: the 3000 x 2000 window is cut to the 1280 x 800
  // screen. The board then fits as 1280 x 720, 40 px below the window's top, so y 40 puts the
  // board's bottom on the screen's 800.
  const PlaceCase& c = GetParam();
  // second_screen_gone: with only kLeft, the window at x 1500 is pulled to 1280 - 740 = 540.
  // off_the_corner stops at y 371, where the board spans 382.875 to 799.125, so only the
  // transparent strip below it leaves the screen. far_away lands on kRight at 3200 - 740 = 2460
  // for the same reason.
  EXPECT_EQ(placeOnScreens(c.saved, kBoard, c.screens, kLeft, kMinimum), c.expected);
}

// A 740 x 440 window shows the board 740 x 416.25, 11.875 px below its top edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlace,
    ::testing::Values(
        PlaceCase{"where_it_was", {259, 329, 740, 440}, {kLeft, kRight}, {259, 329, 740, 440}},
        PlaceCase{"on_the_second_screen", {1500, 200, 740, 440}, {kLeft, kRight}, {1500, 200, 740, 440}},
        PlaceCase{"straddling_both_screens_stays", {1000, 100, 740, 440}, {kLeft, kRight}, {1000, 100, 740, 440}},
        PlaceCase{"board_mostly_shown_stays", {-100, 0, 740, 440}, {kLeft}, {-100, 0, 740, 440}},
        PlaceCase{"second_screen_gone_moves_to_the_nearest_edge", {1500, 200, 740, 440}, {kLeft}, {540, 200, 740, 440}},
        PlaceCase{"only_the_tip_on_screen_comes_back", {1206, 100, 740, 440}, {kLeft}, {540, 100, 740, 440}},
        PlaceCase{"less_than_half_shown_comes_back", {1000, 100, 740, 440}, {kLeft}, {540, 100, 740, 440}},
        PlaceCase{"off_the_corner_comes_back_whole", {1250, 780, 740, 440}, {kLeft}, {540, 371, 740, 440}},
        // The transparent strip above the board may stay off the screen.
        PlaceCase{"above_and_left_comes_back_whole", {-700, -420, 740, 440}, {kLeft}, {0, -11, 740, 440}},
        PlaceCase{"bigger_than_the_screen_is_cut_to_it", {0, 0, 1400, 900}, {kLeft}, {0, 0, 1280, 800}},
        PlaceCase{"bigger_and_off_is_cut_and_brought_back", {100, 100, 3000, 2000}, {kLeft}, {0, 40, 1280, 800}},
        PlaceCase{"far_away_goes_to_the_nearest_screen", {5000, 5000, 740, 440}, {kLeft, kRight}, {2460, 651, 740, 440}},
        PlaceCase{"no_screen_at_all_goes_to_the_primary", {5000, 5000, 740, 440}, {}, {540, 371, 740, 440}},
        PlaceCase{"shrunk_to_nothing_grows_to_the_minimum", {300, 300, 40, 1}, {kLeft}, {300, 300, 336, 189}},
        PlaceCase{"too_narrow_grows_to_the_minimum", {10, 10, 20, 900}, {kLeft}, {10, 10, 336, 800}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  QRectF area;
  QRectF expected;
};

class FitCentred : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCentred, ScalesToTheNarrowerSideAndCentres) {
  const FitCase& c = GetParam();
  // wide: 440 / 378 exceeds 740 / 672, so the width rules: height 378 * 740 / 672 = 416.25, top
  // (440 - 416.25) / 2. tall: the scale is 336 / 672 = 0.5, so the board is 336 x 189 at top (400
  // - 189) / 2 = 105.5. offset: the area is exactly twice the board and keeps its corner.
  const QRectF fitted = fitCentred(c.area, kBoard);
  // A tolerance rather than equality, since the sizes come out fractional.
  EXPECT_NEAR(fitted.left(), c.expected.left(), 1e-9);
  EXPECT_NEAR(fitted.top(), c.expected.top(), 1e-9);
  EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-9);
  EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitCentred,
                         ::testing::Values(FitCase{"wide", {0, 0, 740, 440}, {0, 11.875, 740, 416.25}},
                                           FitCase{"tall", {0, 0, 336, 400}, {0, 105.5, 336, 189}},
                                           FitCase{"offset", {100, 50, 1344, 756}, {100, 50, 1344, 756}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardMostlyShown, CountsScreensThatOverlapOnce) {
  const QRectF board(1000, 0, 400, 100);  // 280 of 400 on the left screen
  EXPECT_TRUE(boardMostlyShown(board, {kLeft}));
  // A mirrored copy of the left screen adds nothing.
  EXPECT_FALSE(boardMostlyShown(QRectF(1100, 0, 400, 100), {kLeft, kLeft}));
  // With kRight the other 220 px also count, so all 400 are shown, while the 180 on kLeft alone
  // were too few.
  EXPECT_TRUE(boardMostlyShown(QRectF(1100, 0, 400, 100), {kLeft, kRight}));
}

struct BesideCase {
  const char* name;
  QRect board;
  QRect expected;  // for a 300 x 200 window on the left screen
};

class BesideBoard : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideBoard, LeavesTheBoardUncoveredAndStaysOnTheScreen) {
  const BesideCase& c = GetParam();
  // right_of_it: 8 px past the board's right edge at 700. left_when_the_right_is_short: 700 - 8 -
  // 300 = 392. above: 500 - 8 - 200 = 292. level_with_the_board: moved up from 700 to 600 so that
  // the 200 px window ends at the screen's 800.
  const QRect placed = besideBoard(c.board, QSize(300, 200), kLeft);
  EXPECT_EQ(placed, c.expected);
  EXPECT_TRUE(kLeft.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BesideBoard,
    ::testing::Values(BesideCase{"right_of_it", {100, 100, 600, 300}, {708, 100, 300, 200}},
                      BesideCase{"left_when_the_right_is_short", {700, 100, 560, 300}, {392, 100, 300, 200}},
                      BesideCase{"below_a_board_as_wide_as_the_screen", {0, 100, 1280, 300}, {489, 408, 300, 200}},
                      BesideCase{"above_when_below_is_short", {0, 500, 1280, 300}, {489, 292, 300, 200}},
                      BesideCase{"level_with_the_board_as_far_as_the_screen_lets", {100, 700, 600, 100},
                                 {708, 600, 300, 200}},
                      BesideCase{"no_room_anywhere_takes_the_far_corner", {200, 150, 1080, 650}, {0, 0, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck
