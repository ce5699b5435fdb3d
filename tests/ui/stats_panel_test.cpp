#include "ui/stats_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include "farm/board_layout.h"
#include "farm/new_game.h"
#include "shell/window_operations.h"
#include "ui/stats_widgets.h"
#include "stats_test_support.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;

class RecordingWindow : public WindowOperations {
 public:
  void startMoving() override { ++moves; }
  void startResizing(Qt::Edges) override { ++resizes; }
  void toggleMaximized() override { ++maximizeToggles; }
  int moves = 0, resizes = 0, maximizeToggles = 0;
};

GameState playedGame() {
  GameState state = createDefaultGameState();
  const std::pair<const char*, std::int64_t> presses[] = {
      {"KeyE", 2210}, {"Space", 3120}, {"KeyA", 1500}, {"KeyT", 1320}, {"KeyO", 1190}, {"Return", 402},
      {"ShiftLeft", 388}, {"Num1", 51}, {"_gap_l", 4}, {"MediaPlay", 12}, {"KeyQ", 31}, {"KeyZ", 12}};
  for (const auto& [id, count] : presses) state.totalKeyPresses[id] = count;
  const std::pair<const char*, std::int64_t> harvests[] = {
      {"apple", 12}, {"green_apple", 12}, {"carrot", 7}, {"chicken", 5}, {"strawberry", 3}, {"cat", 2},
      {"owl", 1}, {"mango", 1}, {"dragon", 1}, {"fox", 2}, {"durian", 4}};
  for (const auto& [id, count] : harvests) state.harvestsByCrop[id] = count;
  state.goldenHarvests["apple"] = 2;
  state.goldenHarvests["fox"] = 1;
  state.totalHarvested = 50;
  state.totalPestsRemoved = 1234;
  state.dailyStats = {{"2025-02-20", 800, 3, 0}, {"2025-02-21", 2400, 6, 1}, {"2025-02-25", 120, 0, 0},
                      {"2025-03-03", 3200, 12, 2}, {"2025-03-05", 1600, 8, 0}, {"2025-03-07", 1520, 4, 1}};
  return state;
}

class StatsPanelTest : public testing::Test {
 protected:
  StatsPanelTest() {
    panel.resize(800, 600);
    panel.setGameState(createDefaultGameState());
  }

  template <class T>
  T* labelWithText(const QString& text) {
    for (auto* widget : panel.findChildren<T*>()) {
      if (widget->text() == text) return widget;
    }
    return nullptr;
  }

  void saveShot(const QString& name) {
    const QImage image = panel.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().filePath(name)));
  }

  // Widgets need the application first.
  struct AppFirst {
    AppFirst() {
      ensureApplication();
      useUnitedStatesLocale();
    }
  } appFirst;
  RecordingWindow window;
  int closes = 0;
  StatsPanel panel{window, [this] { ++closes; }, nullptr, [] { return std::chrono::year_month_day{2025y / 3 / 7}; }};
};

TEST_F(StatsPanelTest, NewGameShowsZerosEmptyCollectionAndTheTypingHint) {
  panel.show();
  QApplication::processEvents();
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("Farm Stats")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QString::fromUtf8("COLLECTION \u2014 0/100")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QString::fromUtf8("KEYS \u2014 0")), nullptr);
  const QLabel* hint = labelWithText<QLabel>(QStringLiteral("Start typing to see stats"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(labelWithText<QLabel>(QStringLiteral("RAREST FIND"))->isVisible(), false);
  for (const char* found : {"0/10", "0/25", "0/35", "0/30"}) EXPECT_NE(labelWithText<QLabel>(found), nullptr) << found;
  const auto* calendar = panel.findChild<stats::CalendarGrid*>();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->calendar().weeks, 14);
  saveShot(QStringLiteral("stats_panel_new_game.png"));
}

TEST_F(StatsPanelTest, PlayedGameShowsGroupedTotalsHighlightsAndKeys) {
  panel.setGameState(playedGame());
  panel.show();
  QApplication::processEvents();
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("10,240")), nullptr);  // every id, spacer included
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("1,234")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("50")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("3")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QString::fromUtf8("KEYS \u2014 10,240")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QString::fromUtf8("COLLECTION \u2014 10/100")), nullptr);
  for (const char* found : {"2/10", "1/25", "3/35", "4/30"}) EXPECT_NE(labelWithText<QLabel>(found), nullptr) << found;
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("Fox")), nullptr);
  EXPECT_NE(labelWithText<QLabel>(QStringLiteral("Apple X12")), nullptr);
  EXPECT_TRUE(labelWithText<QLabel>(QStringLiteral("RAREST FIND"))->isVisible());
  EXPECT_FALSE(labelWithText<QLabel>(QStringLiteral("Start typing to see stats"))->isVisible());
  const auto* keys = panel.findChild<stats::KeyListView*>();
  ASSERT_NE(keys, nullptr);
  EXPECT_TRUE(keys->isVisible());
  EXPECT_EQ(keys->height(), 11 * 22 + 10 * 2);  // 12 ids minus the spacer
  saveShot(QStringLiteral("stats_panel_played.png"));

  panel.body()->verticalScrollBar()->setValue(panel.body()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  saveShot(QStringLiteral("stats_panel_played_keys.png"));
}

TEST_F(StatsPanelTest, PanelIs620WideCentredAndAtMostNinetyPercentHigh) {
  panel.show();
  QApplication::processEvents();
  for (const QSize size : {QSize(800, 600), QSize(672, 378), QSize(1400, 1200)}) {
    panel.resize(size);
    QApplication::processEvents();
    const QRect box = panel.panel()->geometry();
    SCOPED_TRACE(size.height());
    EXPECT_EQ(box.width(), StatsPanel::kContentWidth + 2 * StatsPanel::kBorder);
    EXPECT_LE(box.height(), size.height() * 0.9);
    EXPECT_NEAR(box.center().x(), size.width() / 2, 1);
    EXPECT_NEAR(box.center().y(), size.height() / 2, 1);
  }
  // A window shorter than the content scrolls the body.
  panel.resize(800, 400);
  QApplication::processEvents();
  EXPECT_EQ(panel.panel()->height(), 360);
  EXPECT_GT(panel.body()->verticalScrollBar()->maximum(), 0);
}

TEST_F(StatsPanelTest, BackdropClickClosesDragMovesAndThePanelKeepsItsClicks) {
  panel.show();
  QApplication::processEvents();
  const QPoint beside(10, 10);
  const QPoint inside = panel.panel()->geometry().center();

  QTest::mouseClick(&panel, Qt::LeftButton, {}, inside);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(window.moves, 0);

  QTest::mouseClick(&panel, Qt::LeftButton, {}, beside);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(window.moves, 0);

  QTest::mousePress(&panel, Qt::LeftButton, {}, beside);
  QMouseEvent move(QEvent::MouseMove, QPointF(beside + QPoint(30, 0)), panel.mapToGlobal(QPointF(beside + QPoint(30, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &move);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, beside + QPoint(30, 0));
  EXPECT_EQ(window.moves, 1);
  EXPECT_EQ(closes, 1);

  // A press inside that ends outside is not a backdrop click either.
  QTest::mousePress(panel.panel(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, beside);
  EXPECT_EQ(closes, 1);

  auto* close = labelWithText<QPushButton>(QString::fromUtf8("\u00D7"));
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(closes, 2);
}

TEST_F(StatsPanelTest, CalendarSquaresCarryTheirDays) {
  panel.setGameState(playedGame());
  const auto* calendar = panel.findChild<stats::CalendarGrid*>();
  ASSERT_NE(calendar, nullptr);
  // From Monday 2025-02-17 through Sunday 2025-03-09: three weeks.
  ASSERT_EQ(calendar->calendar().weeks, 3);
  const CalendarDay* friday = calendar->dayAt(calendar->squareRect(2 * 7 + 4).center());
  ASSERT_NE(friday, nullptr);
  EXPECT_EQ(dayTooltip(*friday), "2025-03-07: 1520 keys, 4 harvests");
  EXPECT_TRUE(friday->isToday);
  EXPECT_EQ(calendar->dayAt(QPoint(0, 0)), nullptr);

  // Hovering shows the day as a tooltip; days to come show none.
  panel.show();
  QApplication::processEvents();
  auto* grid = const_cast<stats::CalendarGrid*>(calendar);
  const auto hover = [&](int index) {
    // Hiding a tooltip takes a short delay of its own.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint pos = grid->squareRect(index).center();
    QHelpEvent help(QEvent::ToolTip, pos, grid->mapToGlobal(pos));
    QApplication::sendEvent(grid, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(hover(2 * 7 + 4), QStringLiteral("2025-03-07: 1520 keys, 4 harvests"));
  EXPECT_EQ(hover(0), QStringLiteral("2025-02-17: 0 keys, 0 harvests"));
  EXPECT_EQ(hover(2 * 7 + 5), QString());
}

}  // namespace
}  // namespace growdeck
