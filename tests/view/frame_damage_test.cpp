// Partial repaints: each display frame of the farm view repaints only what can differ from the
// frame before, and the picture that leaves on screen is the one a full repaint gives.
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "board_fixture.h"
#include "farm/crop_catalogue.h"
#include "view/board_widget.h"
#include "view/frame_damage.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/plot_picture.h"

namespace growdeck {
namespace {

using namespace testing_support;

UniformRandom seededRandom(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Where the shell shows the board and at what pixel ratio the window's backing store is.
struct Placement {
  const char* name;
  QRectF displayed;
  double ratio;
};

// A region repainted under a clip is blended along other paths of the raster engine than a
// whole frame, which on some processors round a level apart; what a missed repaint leaves is
// the last frame's picture, apart by more wherever something moved, faded or changed colour,
// and more so with every frame it stays.
constexpr PixelTolerance kClippedBlending{2, 0.02, 0};

class PartialRepaint : public ::testing::TestWithParam<Placement> {
 protected:
  PartialRepaint() : board(clocks.clocks(), {}, &window, seededRandom(11)) {
    board.setGameState(&state);
    board.setAnimations(&animations);
    window.resize(1000, 700);
    board.setDisplayedRect(GetParam().displayed);
    window.show();
  }

  QImage blank() const {
    const double ratio = GetParam().ratio;
    QImage image(static_cast<int>(std::ceil(board.width() * ratio)),
                 static_cast<int>(std::ceil(board.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
  }

  // One display frame as it reaches the screen: the backing store clears the region the frame
  // asked for, the board paints into it, and everything else stays as it was. Then the same
  // moment painted whole, which the screen must match up to the rounding of clipped blending.
  void displayFrame(const std::string& when) {
    board.displayFrame();
    const QRegion region = board.requestedRegion();
    if (!region.isEmpty()) {
      ++repaints;
      QPainter painter(&screen);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.setClipRegion(region);
      painter.fillRect(board.rect(), Qt::transparent);
      painter.end();
      // render() puts the region's corner at the offset it is given.
      board.render(&screen, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
      if (region != QRegion(board.rect())) partialArea += regionArea(region);
    }
    QImage full = blank();
    board.render(&full, QPoint(), QRegion(board.rect()), QWidget::RenderFlags());
    const ::testing::AssertionResult same = imagesMatch(screen, full, kClippedBlending);
    if (!same && failures++ == 0) {
      keepFrame(screen, std::string("partial_") + GetParam().name);
      keepFrame(full, std::string("full_") + GetParam().name);
    }
    EXPECT_TRUE(same) << when
                      << ": the partial repaint left the screen unlike the whole frame (device pixels); asked for "
                      << region.boundingRect().x() << "," << region.boundingRect().y() << " "
                      << region.boundingRect().width() << "x" << region.boundingRect().height();
  }

  static long regionArea(const QRegion& region) {
    long area = 0;
    for (const QRect& r : region) area += static_cast<long>(r.width()) * r.height();
    return area;
  }

  // Frames every `step` ms until `until` ms after the start.
  void runUntil(Millis until, Millis step = 17) {
    while (clocks.wall - start < until) {
      const Millis next = std::min(clocks.wall + step, start + until);
      clocks.monotonic += static_cast<double>(next - clocks.wall);
      clocks.wall = next;
      displayFrame("at " + std::to_string(clocks.wall - start) + " ms");
      if (::testing::Test::HasFailure() && failures > 3) return;
    }
  }

  void press(const std::string& key) {
    Cell& cell = state.cells[key];
    if (cell.stage != Stage::Fruit && cell.stage != Stage::Fallow && cell.stage != Stage::Overworked) ++cell.hitCount;
    animations.recentHits[key] = clocks.wall;
    board.gameStateChanged();
  }
  void harvest(const std::string& key) {
    Cell& cell = state.cells[key];
    animations.recentHarvests[key] = clocks.wall;
    animations.harvestFruits[key] = cell.cropId.value_or("apple");
    animations.harvestGolden[key] = cell.isGolden;
    cell.stage = Stage::Empty;
    cell.cropId.reset();
    cell.isGolden = false;
    cell.hasPest = false;
    cell.hitCount = 0;
    board.gameStateChanged();
  }
  void removePest(const std::string& key) {
    state.cells[key].hasPest = false;
    animations.recentPestRemovals[key] = clocks.wall;
    board.gameStateChanged();
  }

  // Animations decode in the background and a sprite shows once its animation is there. Were
  // that to happen between the two paints of one frame, they would differ for a reason that has
  // nothing to do with the repaint; so every animation is decoded before the frames start.
  void loadCharacterAnimations() {
    for (int image = 0; image < static_cast<int>(kCharacterImages.size()); ++image) {
      // Generous: a loaded machine may take seconds to decode the largest one.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!board.characters().library().isLoaded(image) && std::chrono::steady_clock::now() < deadline) {
        board.characters().library().animation(image, clocks.wall);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(board.characters().library().isLoaded(image)) << image;
    }
  }

  ManualClocks clocks;
  const Millis start = clocks.wall;
  GameState state = createDefaultGameState();
  Animations animations;
  QWidget window;
  BoardWidget board;
  QImage screen;
  int repaints = 0;
  int failures = 0;
  long partialArea = 0;
};

// A played board through nine seconds: ripe, golden and pest-ridden plots moving all the time,
// countdowns ticking and running out, presses, harvests (plain and golden) and a pest removal,
// a character arriving and walking, the perspective turning and coming back, the heatmap shown
// for a moment.
TEST_P(PartialRepaint, LeavesTheFrameAFullRepaintWouldGive) {
  state.cells["KeyK"].stage = Stage::Fruit;
  state.cells["KeyK"].cropId = "apple";
  state.cells["KeyL"].stage = Stage::Fruit;
  state.cells["KeyL"].cropId = "mango";
  state.cells["KeyL"].isGolden = true;
  state.cells["KeyJ"].stage = Stage::Fruit;
  state.cells["KeyJ"].cropId = "pineapple";
  state.cells["KeyJ"].hasPest = true;
  state.cells["KeyW"].stage = Stage::Sprout;
  state.cells["KeyW"].hasPest = true;
  state.cells["KeyE"].stage = Stage::Overworked;
  state.cells["KeyE"].overworkedUntil = start + 2500;
  state.cells["KeyR"].stage = Stage::Fallow;
  state.cells["KeyR"].fallowUntil = start + 61'500;
  state.cells["Space"].stage = Stage::Tree;
  state.cells["Space"].hitCount = 10;
  state.cells["KeyG"].stage = Stage::Watering;
  state.cells["KeyG"].hitCount = 6;
  state.cells["KeyB"].stage = Stage::Fruit;
  state.cells["KeyB"].cropId = "blueberry";
  state.cells["KeyB"].isGolden = true;

  loadCharacterAnimations();
  screen = blank();
  displayFrame("the first frame");
  runUntil(200);
  press("KeyG");
  runUntil(250);
  press("KeyH");
  press("KeyK");
  runUntil(600);
  harvest("KeyK");
  runUntil(900);
  removePest("KeyW");
  runUntil(1050);
  ASSERT_EQ(board.characters().characters().characters().size(), 1u) << "a character arrives after a second";
  runUntil(1400);
  harvest("KeyL");
  press("KeyV");  // beside the golden burst of KeyB's neighbour
  runUntil(2600);
  state.cells["KeyE"].stage = Stage::Tree;  // the overwork ran out
  state.cells["KeyE"].overworkedUntil.reset();
  board.gameStateChanged();
  runUntil(3000);
  board.setFlipX(true);
  runUntil(3600);
  press("Space");
  harvest("KeyJ");
  runUntil(4500);
  board.setFlipX(false);
  runUntil(5000);
  board.setViewMode(ViewMode::Heatmap);
  runUntil(5100);
  board.setViewMode(ViewMode::Farm);
  press("KeyB");
  // Frames far apart: the walking character is a few pixels away from where it was.
  ASSERT_EQ(board.characters().characters().characters()[0].state, CharacterState::Moving);
  runUntil(6500, 250);
  runUntil(9000, 33);
  EXPECT_EQ(board.characters().characters().characters()[0].state, CharacterState::Idle) << "it arrived";
  keepFrame(screen, std::string("partial_repaint_") + GetParam().name);

  // Most frames repaint a part of the board, and a small one.
  EXPECT_GT(repaints, 200);
  EXPECT_LT(partialArea / repaints, board.width() * board.height() / 3);
}

// The frame loop as it runs: each wake at the time the one before chose. Where the loop sleeps
// past a display frame, nothing of the farm changes before the next wake (a ticking countdown
// wakes it in time), and while anything moves (a pulse, a ripe, golden or pest-ridden plot) it
// follows the display.
TEST_P(PartialRepaint, WakesBeforeAnythingShownChanges) {
  // First a board whose loop can sleep between display frames: countdowns and the characters;
  // then a press, and then the moving parts.
  state.cells["KeyW"].stage = Stage::Sprout;
  state.cells["KeyE"].stage = Stage::Overworked;
  state.cells["KeyE"].overworkedUntil = start + 2'300;
  state.cells["KeyR"].stage = Stage::Fallow;
  state.cells["KeyR"].fallowUntil = start + 61'500;
  loadCharacterAnimations();
  const QScreen* screenOfBoard = board.screen();
  const double rate = screenOfBoard && screenOfBoard->refreshRate() > 1 ? screenOfBoard->refreshRate() : 60.0;
  const Millis displayFrameMs = std::max<Millis>(1, std::lround(1000.0 / rate));

  // The farm as a frame of that moment draws it, at the board's scale.
  const double scale = board.displayedRect().width() / kBoardWidth * GetParam().ratio;
  FarmView farmAt(clocks.clocks());
  farmAt.setGameState(&state);
  farmAt.setAnimations(&animations);
  const auto farmPicture = [&] { return paintFrame(farmAt, scale); };
  const auto moveTo = [&](Millis t) {
    clocks.monotonic += static_cast<double>(t - clocks.wall);
    clocks.wall = t;
  };
  int wakes = 0;
  int pictures = 0;
  int atDisplayRate = 0;
  const auto follow = [&](Millis until, bool moving) {
    while (clocks.wall - start < until && !::testing::Test::HasFailure()) {
      const Millis woke = clocks.wall;
      const std::optional<Millis> next = board.nextWake();
      ASSERT_TRUE(next.has_value()) << "the loop runs while the board is shown";
      ASSERT_GE(*next, woke + displayFrameMs) << "never faster than the display";
      ASSERT_LE(*next, woke + 1000);
      if (moving) {
        ASSERT_EQ(*next, woke + displayFrameMs) << "something moves: the loop follows the display";
      }
      if (*next == woke + displayFrameMs) ++atDisplayRate;
      if (*next > woke + displayFrameMs) {
        const QImage after = farmPicture();
        moveTo(*next - 1);
        const QImage before = farmPicture();
        ++pictures;
        const ::testing::AssertionResult same = imagesMatch(before, after, kClippedBlending);
        if (!same) {
          keepFrame(after, std::string("wake_") + GetParam().name);
          keepFrame(before, std::string("before_next_wake_") + GetParam().name);
        }
        ASSERT_TRUE(same) << "the farm changed between the wakes at " << woke - start << " and " << *next - start
                          << " ms";
      }
      moveTo(*next);
      displayFrame("the wake at " + std::to_string(*next - start) + " ms");  // and its repaint, checked
      ++wakes;
    }
  };
  screen = blank();
  displayFrame("the first frame");
  follow(1200, false);
  press("KeyG");  // a pulse: the loop runs at the display rate while it lasts
  displayFrame("the press");
  follow(1400, true);
  follow(4000, false);
  EXPECT_GT(pictures, 20) << "the loop slept past display frames";
  EXPECT_FALSE(board.characters().characters().characters().empty()) << "a character came and was followed";

  state.cells["KeyW"].hasPest = true;
  state.cells["KeyK"].stage = Stage::Fruit;
  state.cells["KeyK"].cropId = "apple";
  state.cells["KeyL"].stage = Stage::Fruit;
  state.cells["KeyL"].cropId = "mango";
  state.cells["KeyL"].isGolden = true;
  board.gameStateChanged();
  displayFrame("ripe plots");
  const int before = wakes;
  follow(5000, true);
  EXPECT_GT(wakes - before, 50) << "the ripe plots' movements woke it";
  EXPECT_GT(atDisplayRate, 50);
}

INSTANTIATE_TEST_SUITE_P(Placements, PartialRepaint,
                         ::testing::Values(Placement{"unscaled", QRectF(0, 0, 672, 378), 1},
                                           Placement{"fractional", QRectF(80, 113.75, 840, 472.5), 1},
                                           Placement{"shrunk_ratio2", QRectF(13.3, 7.6, 537.6, 302.4), 2}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

class BoardFrames : public ::testing::Test {
 protected:
  BoardFrames() : board(clocks.clocks(), {}, nullptr, seededRandom(3)) {
    board.setGameState(&state);
    board.setAnimations(&animations);
    board.show();
  }
  void advance(Millis ms) {
    clocks.wall += ms;
    clocks.monotonic += static_cast<double>(ms);
  }
  // The region the board asks to repaint, in board pixels.
  QRectF requestedBoardRect() {
    board.displayFrame();
    return QRectF(board.requestedRegion().boundingRect());
  }

  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  BoardWidget board;
};

TEST_F(BoardFrames, QuietBoardAsksForNoRepaint) {
  EXPECT_FALSE(requestedBoardRect().isEmpty()) << "the first frame draws everything";
  // Under a second: no character has come yet, and nothing on a new board moves.
  for (int i = 0; i < 20; ++i) {
    advance(17);
    EXPECT_TRUE(requestedBoardRect().isEmpty()) << "frame " << i;
  }
  EXPECT_TRUE(board.frameTimerActive()) << "the frame loop keeps running for the characters";
}

TEST_F(BoardFrames, PressRepaintsItsPlotUntilThePulseHasGone) {
  requestedBoardRect();
  board.grab();  // a paint, which records the prisms
  advance(17);
  const Prism prism = prismOf(board.farm(), "KeyG");
  const QPointF c = centroid(prism.top);
  state.cells["KeyG"].hitCount = 1;
  animations.recentHits["KeyG"] = clocks.wall;
  board.gameStateChanged();
  const QRectF pressed = requestedBoardRect();
  EXPECT_TRUE(pressed.contains(c));
  EXPECT_LT(pressed.width(), 120) << "one plot and its neighbours' edges, not the board";
  EXPECT_LT(pressed.height(), 120);
  advance(100);
  EXPECT_TRUE(requestedBoardRect().contains(c)) << "mid-pulse";
  advance(120);
  EXPECT_TRUE(requestedBoardRect().contains(c)) << "the pulse's last frame is cleared";
  advance(17);
  EXPECT_TRUE(requestedBoardRect().isEmpty());
}

// A repaint asked for by a frame may still be on its way when the view changes; painting it
// must not use up the request for the whole new view.
TEST_F(BoardFrames, ViewChangeRepaintsEverythingEvenAfterAPartialRepaint) {
  state.cells["KeyG"].stage = Stage::Fruit;
  state.cells["KeyG"].cropId = "apple";
  requestedBoardRect();
  advance(17);
  const QRegion partial = (requestedBoardRect(), board.requestedRegion());
  ASSERT_FALSE(partial.isEmpty());
  ASSERT_NE(partial, QRegion(board.rect()));
  board.setViewMode(ViewMode::Heatmap);
  QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
  board.render(&image, partial.boundingRect().topLeft(), partial, QWidget::RenderFlags());  // the repaint on its way
  advance(17);
  board.displayFrame();
  EXPECT_EQ(board.requestedRegion(), QRegion(board.rect()));
}

// The characters go on walking over the heatmap: each frame repaints where they were and
// are, never the whole heatmap, until a new record arrives.
TEST_F(BoardFrames, HeatmapRepaintsOnlyWhereTheCharactersWalk) {
  board.setViewMode(ViewMode::Heatmap);
  EXPECT_EQ((requestedBoardRect(), board.requestedRegion()), QRegion(board.rect()));
  board.grab();
  int partial = 0;
  for (int i = 0; i < 600 && partial < 20; ++i) {
    advance(50);
    const QRectF r = requestedBoardRect();
    board.grab();  // the repaint, as the display would do it
    if (r.isEmpty()) continue;
    ++partial;
    EXPECT_LT(r.width(), 200) << "frame " << i << ": the old and new squares of a character, not the board";
    EXPECT_LT(r.height(), 200) << "frame " << i;
  }
  EXPECT_EQ(partial, 20) << "a character arrived and was drawn as it went";
  EXPECT_FALSE(board.characters().characters().characters().empty());
  EXPECT_TRUE(board.frameTimerActive()) << "the frame loop runs on for the characters";
  board.gameStateChanged();
  advance(50);
  EXPECT_EQ((requestedBoardRect(), board.requestedRegion()), QRegion(board.rect())) << "a new record repaints it all";
}

// A ripe plot's crop, veil and dots repaint where they move, and only when their held values
// change.
TEST_F(BoardFrames, RipePlotRepaintsOnlyWhereItMoves) {
  state.cells["KeyG"].stage = Stage::Fruit;
  state.cells["KeyG"].cropId = "apple";
  requestedBoardRect();
  board.grab();
  const Prism prism = prismOf(board.farm(), "KeyG");
  // Whole pixels around it, and a few more for the board's rounding.
  const QRectF moving = (ripeCropReach(centroid(prism.top)) | ripeGlowReach(prism)).adjusted(-4, -4, 4, 4);
  int repainted = 0;
  for (int i = 0; i < 30; ++i) {
    advance(17);
    const QRectF r = requestedBoardRect();
    if (r.isEmpty()) continue;
    ++repainted;
    EXPECT_TRUE(moving.contains(r)) << "frame " << i;
    EXPECT_LT(r.width() * r.height(), 80 * 70);
  }
  EXPECT_GT(repainted, 10) << "its movements change every few display frames";
}

// Every pixel a plot draws lies inside the rectangle the frame tests it by: otherwise a
// partial repaint would leave the plot out where it shows. Each case is drawn on the board and
// compared with the same board where that plot is bare soil.
struct ReachCase {
  const char* name;
  const char* key;
  Stage stage;
  const char* crop;
  bool golden;
  bool pest;
  Millis hitAge;      // < 0: none
  Millis harvestAge;  // < 0: none
  Millis removalAge;  // < 0: none
  bool flipped;
};

class PlotReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(PlotReach, HoldsEverythingThePlotDraws) {
  const ReachCase& rc = GetParam();
  ManualClocks clocks;
  GameState bare = createDefaultGameState();
  GameState shown = bare;
  Cell& cell = shown.cells[rc.key];
  cell.stage = rc.stage;
  if (rc.crop[0] != '\0') cell.cropId = rc.crop;
  cell.isGolden = rc.golden;
  cell.hasPest = rc.pest;
  cell.hitCount = 9;
  if (rc.stage == Stage::Overworked) cell.overworkedUntil = clocks.wall + 20'000;
  if (rc.stage == Stage::Fallow) cell.fallowUntil = clocks.wall + 600'000'000;  // a long text
  Animations none;
  Animations effects;
  if (rc.hitAge >= 0) effects.recentHits[rc.key] = clocks.wall - rc.hitAge;
  if (rc.harvestAge >= 0) {
    effects.recentHarvests[rc.key] = clocks.wall - rc.harvestAge;
    effects.harvestFruits[rc.key] = "watermelon";
    effects.harvestGolden[rc.key] = rc.golden;
  }
  if (rc.removalAge >= 0) effects.recentPestRemovals[rc.key] = clocks.wall - rc.removalAge;

  FarmView bareFrame(clocks.clocks());
  FarmView shownFrame(clocks.clocks());
  bareFrame.setGameState(&bare);
  bareFrame.setAnimations(&none);
  shownFrame.setGameState(&shown);
  shownFrame.setAnimations(&effects);
  for (FarmView* f : {&bareFrame, &shownFrame}) f->setFlipX(rc.flipped);
  // What the plot draws, as its own description and effects say.
  const double flip = rc.flipped ? -1 : 1;
  const double originX = rc.flipped ? kOriginXFlipped : kOriginXUnflipped;
  PlotPicture shownPlot;
  PlotPicture barePlot;
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    if (slot.keyId != rc.key) return;
    shownPlot = describePlot(slot, row, col, &cell, nullptr, flip, originX, kOriginY);
    barePlot = describePlot(slot, row, col, nullptr, nullptr, flip, originX, kOriginY);
  });
  clocks.monotonic += 1000;  // the flip has finished

  // Several moments, for what bobs, circles and wriggles.
  for (const Millis t : {0, 157, 411, 977, 1733}) {
    clocks.wall += t;
    Animations atNow = effects;
    for (auto* map : {&atNow.recentHits, &atNow.recentHarvests, &atNow.recentPestRemovals})
      for (auto& [key, at] : *map) at += t;
    shownFrame.setAnimations(&atNow);
    const QImage withPlot = paintFrame(shownFrame, 2);
    const QImage without = paintFrame(bareFrame, 2);
    const Millis now = clocks.wall;
    const QRectF reach = paintReach(shownPlot, effectsOf(&atNow, rc.key, now)) |
                         countdownReach(shownPlot.prism, countdownAt(shownPlot, now)) | paintReach(barePlot, {});
    EXPECT_EQ(shownPlot.prism, prismOf(shownFrame, rc.key));
    const QRect inPixels = QRectF(reach.topLeft() * 2, reach.bottomRight() * 2).toAlignedRect();
    int outside = 0;
    QRect where;
    for (int y = 0; y < withPlot.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(withPlot.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
      for (int x = 0; x < withPlot.width(); ++x) {
        if (a[x] == b[x] || inPixels.contains(x, y)) continue;
        ++outside;
        where |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_EQ(outside, 0) << "at +" << t << " ms, outside the reach around " << where.x() / 2 << "," << where.y() / 2
                          << " " << where.width() / 2 << "x" << where.height() / 2;
    clocks.wall -= t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotReach,
    ::testing::Values(
        ReachCase{"ripe", "KeyG", Stage::Fruit, "apple", false, false, -1, -1, -1, false},
        ReachCase{"ripe_golden_pest_pulsing", "KeyG", Stage::Fruit, "mango", true, true, 100, -1, -1, false},
        ReachCase{"golden_mirrored", "KeyQ", Stage::Fruit, "pineapple", true, false, -1, -1, -1, true},
        ReachCase{"sprout_pest_pulsing_wide", "Space", Stage::Sprout, "", false, true, 90, -1, -1, false},
        ReachCase{"overworked_pulsing", "Return", Stage::Overworked, "", false, false, 120, -1, -1, true},
        ReachCase{"fallow_long_countdown", "KeyH", Stage::Fallow, "", false, false, 60, -1, -1, false},
        ReachCase{"golden_burst_early", "KeyB", Stage::Empty, "", true, false, -1, 100, -1, false},
        ReachCase{"golden_burst_late", "KeyB", Stage::Empty, "", true, false, -1, 650, -1, false},
        ReachCase{"golden_burst_last", "KeyB", Stage::Empty, "", true, false, -1, 950, -1, false},
        ReachCase{"burst_last", "KeyN", Stage::Empty, "", false, false, -1, 1050, -1, true},
        ReachCase{"burst_mirrored_edge", "Escape", Stage::Fallow, "", false, false, -1, 200, -1, true},
        ReachCase{"removal", "KeyT", Stage::Tree, "", false, false, 50, -1, 10, false},
        ReachCase{"removal_late_mirrored", "ShiftRight", Stage::Watering, "", false, false, -1, -1, 400, true}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck

namespace growdeck {
namespace {

// A new record repaints what a changed plot drew before and what it draws now, its effects
// included, and nothing of the plots that stayed the same.
TEST(RecordChanged, ChangedPlotCoversItsOldAndNewPictureOnly) {
  ManualClocks clocks;
  const Millis now = clocks.wall;
  GameState state = createDefaultGameState();
  state.cells["KeyG"].stage = Stage::Fruit;
  state.cells["KeyG"].cropId = "mango";
  state.cells["KeyG"].isGolden = true;
  state.cells["KeyJ"].stage = Stage::Fallow;
  state.cells["KeyJ"].fallowUntil = now + 90'000;
  Animations animations;
  FarmView frame(clocks.clocks());
  frame.setGameState(&state);
  frame.setAnimations(&animations);
  EXPECT_TRUE(frame.recordChanged().empty()) << "never described: the next frame draws everything";
  frame.prepare();
  EXPECT_TRUE(frame.recordChanged().empty()) << "nothing changed";

  const auto prismAt = [](const char* key, Stage stage) {
    Prism prism;
    forEachSlot([&](const KeySlot& slot, int row, double col) {
      if (slot.keyId == key)
        prism = buildPrism(col, row, slot.width, stageLook(stage).height, kTileWidth, kTileHeight, kOriginXUnflipped,
                           kOriginY);
    });
    return prism;
  };
  // The golden fruit's glow reaches far past the bare soil left after it.
  const QRectF goldenBefore = goldenFruitReach(prismAt("KeyG", Stage::Fruit));
  state.cells["KeyG"] = Cell{};
  // The fallow plot starts growing again with a press.
  state.cells["KeyJ"].stage = Stage::Watering;
  state.cells["KeyJ"].fallowUntil.reset();
  state.cells["KeyJ"].hitCount = 1;
  clocks.wall += 100;
  animations.recentHits["KeyJ"] = clocks.wall;
  const QRectF pulsingAfter = hitPulseReach(boxReach(prismAt("KeyJ", Stage::Watering)), prismAt("KeyJ", Stage::Watering));

  QRegion asked;
  for (const QRectF& r : frame.recordChanged()) asked += r.toAlignedRect();
  EXPECT_EQ(asked.intersected(goldenBefore.toAlignedRect()), QRegion(goldenBefore.toAlignedRect()))
      << "the golden fruit as it was";
  EXPECT_EQ(asked.intersected(pulsingAfter.toAlignedRect()), QRegion(pulsingAfter.toAlignedRect()))
      << "the pulsing plot";
  const QPointF untouched = centroid(prismAt("KeyA", Stage::Empty).top);
  EXPECT_FALSE(asked.contains(untouched.toPoint())) << "a plot that stayed the same";
  EXPECT_TRUE(frame.recordChanged().empty()) << "the change was taken";
}

}  // namespace
}  // namespace growdeck
