/*
 * Checks hover harvesting and pest removal on the isometric board, first through BoardPointer
 * alone and then through a BoardWidget in a scaled window. A FarmView driven by hand-set clocks
 * paints a frame, and that frame works out the prisms that hit-testing reads. A frame must
 * therefore be painted after each change to cell stages and before hovers. Pointer callbacks only
 * record calls, so the game state stays as each test sets it. The tests check when a visit fires,
 * repeats or is kept, along with the drag, cursor and frame-timer behaviour of the widget.
 */
#include "view/board_pointer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "view/board_widget.h"

namespace growdeck {
namespace {

using namespace testing_support;

class BoardPointerTest : public ::testing::Test {
 protected:
  // The pointer's callbacks log harvests and pests by key and count requests for a new frame.
  BoardPointerTest()
      : frame(clocks.clocks()),
        pointer({[this](const std::string& k) { calls.push_back("harvest " + k); },
                 [this](const std::string& k) { calls.push_back("pest " + k); }, [this] { ++frames; }}) {
    frame.setGameState(&state);
    frame.setAnimations(&animations);
  }

  // Returns whether the pointer, at board point p, rests on something it acts on: a ripe plot or a
  // pest. Tests read that as the hand cursor.
  bool hover(QPointF p, ViewMode mode = ViewMode::Farm) {
    return pointer.handleBoardHover(p, mode, frame.framePrisms(), &state);
  }
  // The centroid of a plot's top face is a point that hits that plot alone.
  QPointF centreOf(const std::string& key) { return centroid(prismOf(frame, key).top); }

  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  FarmView frame;
  std::vector<std::string> calls;
  int frames = 0;
  BoardPointer pointer;
};

// Moving within a ripe plot harvests it once and asks for one frame. The visit only ends when the
// pointer leaves, here to KeyL.
TEST_F(BoardPointerTest, HoverHarvestsARipePlotOncePerVisit) {
  state.cells["KeyA"].stage = Stage::Fruit;
  state.cells["KeyA"].cropId = "apple";
  paintFrame(frame);
  const QPointF a = centreOf("KeyA");
  EXPECT_TRUE(hover(a));
  EXPECT_TRUE(hover(a + QPointF(3, 1)));
  EXPECT_TRUE(hover(a - QPointF(2, 2))) << "the hand stays while the plot still reads ripe";
  EXPECT_EQ(calls, std::vector<std::string>{"harvest KeyA"});
  EXPECT_EQ(frames, 1);
  // Ripe again without leaving: nothing. Leave and come back: harvested again.
  EXPECT_TRUE(hover(a));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(hover(centreOf("KeyL")));
  EXPECT_TRUE(hover(a));
  EXPECT_EQ(calls, (std::vector<std::string>{"harvest KeyA", "harvest KeyA"}));
}

// One hover over a ripe plot with a pest removes the pest first, then harvests. Each is remembered
// under its own trigger key.
TEST_F(BoardPointerTest, RipePlotWithPestLosesPestThenFruitInOneMovement) {
  state.cells["KeyA"].stage = Stage::Fruit;
  state.cells["KeyA"].cropId = "apple";
  state.cells["KeyA"].hasPest = true;
  paintFrame(frame);
  EXPECT_TRUE(hover(centreOf("KeyA")));
  EXPECT_EQ(calls, (std::vector<std::string>{"pest KeyA", "harvest KeyA"}));
  EXPECT_TRUE(pointer.hoverTriggered().contains("KeyA_pest"));
  EXPECT_TRUE(pointer.hoverTriggered().contains("KeyA"));
}

// A pest is squashed once per visit. A hover while the plot has no pest clears the pest trigger,
// so a pest that returns afterwards is squashed again.
TEST_F(BoardPointerTest, NewPestOnTheSamePlotIsSquashedAfterAPestFreeMovement) {
  Cell& s = state.cells["KeyS"];
  s.stage = Stage::Tree;
  s.hasPest = true;
  paintFrame(frame);
  const QPointF p = centreOf("KeyS");
  hover(p);
  s.hasPest = false;
  EXPECT_FALSE(hover(p));
  s.hasPest = true;
  EXPECT_TRUE(hover(p));
  EXPECT_EQ(calls, (std::vector<std::string>{"pest KeyS", "pest KeyS"}));
  // Without a pest-free movement in between, the next pest survives the pointer resting there.
  EXPECT_TRUE(hover(p));
  EXPECT_EQ(calls.size(), 2u);
}

// Each quiet stage is repainted before hovering, since the prisms come from the painted frame.
TEST_F(BoardPointerTest, GrowingPlotsAndGapsTriggerNothing) {
  const Stage quiet[] = {Stage::Empty, Stage::Watering, Stage::Sprout, Stage::Tree, Stage::Fallow, Stage::Overworked};
  for (Stage stage : quiet) {
    state.cells["KeyD"].stage = stage;
    paintFrame(frame);
    EXPECT_FALSE(hover(centreOf("KeyD"))) << stageName(stage);
  }
  EXPECT_FALSE(hover(centreOf("_gap_l")));
  EXPECT_TRUE(calls.empty());
}

// Where two plots' prisms overlap, both are handled in drawing order, back row first.
TEST_F(BoardPointerTest, EveryPrismUnderThePointerIsHandledInDrawingOrder) {
  // A ripe box in row 1 rises into the top face of the plot behind it in row 0.
  state.cells["Num1"].stage = Stage::Fruit;
  state.cells["Num1"].cropId = "apple";
  state.cells["KeyQ"].stage = Stage::Fruit;
  state.cells["KeyQ"].cropId = "apple";
  paintFrame(frame);
  const Prism& back = prismOf(frame, "Num1");
  const Prism& front = prismOf(frame, "KeyQ");
  QPointF shared;
  bool found = false;
  // Scans the 672×378 board on a half-pixel grid for the first point that lies in both prisms.
  for (double y = 0; y < 378 && !found; y += 0.5)
    for (double x = 0; x < 672 && !found; x += 0.5)
      if (pointInPrism(x, y, back) && pointInPrism(x, y, front)) {
        shared = {x, y};
        found = true;
      }
  ASSERT_TRUE(found);
  hover(shared);
  EXPECT_EQ(calls, (std::vector<std::string>{"harvest Num1", "harvest KeyQ"}));
}

// In heatmap mode hovers do nothing and leave the visit's triggers alone. Returning to the farm
// view while still on KeyA does not harvest it again.
TEST_F(BoardPointerTest, HeatmapIgnoresHoversAndKeepsTriggers) {
  state.cells["KeyA"].stage = Stage::Fruit;
  state.cells["KeyA"].cropId = "apple";
  paintFrame(frame);
  hover(centreOf("KeyA"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(hover(centreOf("KeyL"), ViewMode::Heatmap));
  EXPECT_FALSE(hover(centreOf("KeyA"), ViewMode::Heatmap));
  EXPECT_TRUE(pointer.hoverTriggered().contains("KeyA")) << "the heatmap leaves triggers alone";
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(hover(centreOf("KeyA")));
  EXPECT_EQ(calls.size(), 1u) << "back in the farm view the visit continues";
}

// The displayed rectangle's centre maps to the board centre (336, 189) and its bottom-right to
// (672, 378), whatever its offset or scale. This holds even for a 7×4 rectangle and a fractional
// left edge.
TEST(ToBoardPoint, CentreOfTheDisplayedBoardIsTheBoardCentreAtAnySize) {
  const QRectF rects[] = {{0, 0, 672, 378}, {34, 31, 672, 378}, {0, 189, 1344, 756}, {12.5, 0, 336, 189}, {0, 3, 7, 4}};
  for (const QRectF& r : rects) {
    const QPointF centre = toBoardPoint(r.center(), r);
    EXPECT_DOUBLE_EQ(centre.x(), 336);
    EXPECT_DOUBLE_EQ(centre.y(), 189);
    const QPointF corner = toBoardPoint(r.bottomRight(), r);
    EXPECT_DOUBLE_EQ(corner.x(), 672);
    EXPECT_DOUBLE_EQ(corner.y(), 378);
  }
}

// The widget's callbacks log harvests, pests, the start of a drag and a window move in one list,
// so their order can be checked.
class BoardWidgetTest : public ::testing::Test {
 protected:
  BoardWidgetTest()
      : board(clocks.clocks(),
              {[this](const std::string& k) { calls.push_back("harvest " + k); },
               [this](const std::string& k) { calls.push_back("pest " + k); },
               [this] { calls.push_back("drag start"); }, [this] { calls.push_back("move window"); }},
              &window) {
    board.setGameState(&state);
    board.setAnimations(&animations);
    window.resize(1000, 700);
    // Scaled by 1.25 and centred, as the shell would.
    board.setDisplayedRect(QRectF(80, 113.75, 840, 472.5));
    window.show();
  }

  // Sends a move with no button held, at a window point converted into the board widget's own
  // coordinates.
  void moveTo(QPointF inWindow) {
    const QPointF local = inWindow - QPointF(board.geometry().topLeft());
    QMouseEvent move(QEvent::MouseMove, local, board.mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board, &move);
  }
  // Scales a plot's top-face centroid from board units into the displayed rectangle. Board x = 336
  // maps to 80 + 336 × 840 / 672 = 500.
  QPointF windowPointOf(const std::string& key) {
    const QPointF b = centroid(prismOf(board.farm(), key).top);
    const QRectF r = board.displayedRect();
    return {r.left() + b.x() * r.width() / 672, r.top() + b.y() * r.height() / 378};
  }

  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  QWidget window;
  std::vector<std::string> calls;
  BoardWidget board;
};

// A hover through the scaled board harvests once and shows the open hand, which goes back to the
// arrow over an unripe plot.
TEST_F(BoardWidgetTest, HoverThroughTheScaledBoardHarvestsAndShowsTheHand) {
  state.cells["KeyJ"].stage = Stage::Fruit;
  state.cells["KeyJ"].cropId = "apple";
  board.displayFrame();  // a frame, which works out the prisms
  moveTo(windowPointOf("KeyJ"));
  EXPECT_EQ(calls, std::vector<std::string>{"harvest KeyJ"});
  EXPECT_EQ(board.cursor().shape(), Qt::OpenHandCursor);
  moveTo(windowPointOf("KeyK"));
  EXPECT_EQ(board.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(calls.size(), 1u);
}

// A press does nothing by itself. Travelling the platform's drag distance with the button held
// makes it a drag, which starts a window move and never harvests the plot under it.
TEST_F(BoardWidgetTest, PressAndTravelStartsAWindowMoveAndNeverHarvests) {
  state.cells["KeyJ"].stage = Stage::Fruit;
  state.cells["KeyJ"].cropId = "apple";
  board.displayFrame();
  const QPointF local = windowPointOf("KeyJ") - QPointF(board.geometry().topLeft());
  QMouseEvent press(QEvent::MouseButtonPress, local, board.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&board, &press);
  EXPECT_TRUE(press.isAccepted());
  EXPECT_TRUE(calls.empty()) << "a press alone neither harvests nor hands the pointer to the window manager";
  // The travel that makes the press a drag is the start of the move, not a hover.
  const QPointF away = local + QPointF(QApplication::startDragDistance(), 0);
  QMouseEvent travel(QEvent::MouseMove, away, board.mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&board, &travel);
  EXPECT_EQ(calls, (std::vector<std::string>{"drag start", "move window"}));
}

// The frame timer runs only while the window is shown. In farm view a paint asks for no earlier
// wake. A resting heatmap keeps its wake until the game state changes, and then it asks for an
// earlier one.
TEST_F(BoardWidgetTest, FrameLoopRunsInFarmViewOnlyWhileShown) {
  EXPECT_TRUE(board.frameTimerActive());
  board.displayFrame();
  const std::optional<Millis> atRest = board.nextWake();
  board.grab();
  EXPECT_EQ(board.nextWake(), atRest) << "painting a farm frame asks for none; the loop's timer wakes it";
  window.hide();
  EXPECT_FALSE(board.frameTimerActive());
  window.show();
  EXPECT_TRUE(board.frameTimerActive());

  board.setViewMode(ViewMode::Heatmap);
  board.displayFrame();
  board.grab();
  board.displayFrame();
  const std::optional<Millis> heatmapAtRest = board.nextWake();
  ASSERT_TRUE(heatmapAtRest.has_value());
  board.grab();
  EXPECT_EQ(board.nextWake(), heatmapAtRest) << "a heatmap at rest draws only when something changes";
  board.gameStateChanged();
  ASSERT_TRUE(board.nextWake().has_value());
  EXPECT_LT(*board.nextWake(), *heatmapAtRest) << "a new record asks for the next display frame";
}

}  // namespace
}  // namespace growdeck
