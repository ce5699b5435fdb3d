/*
 * Checks the stats overlay panel from the outside. The fixture builds a StatsPanel over a window
 * double that counts operations, a callback that counts closes, and a clock fixed at 2025-03-07,
 * after the application and a US locale are in place. Each test loads a default, played or large
 * GameState, shows the panel and processes events. It then finds child widgets by their exact text
 * and checks their visibility, geometry, painted pixels, tooltips, and reactions to mouse, key and
 * help events. Screenshots go to the working directory.
 */
#include "ui/stats_panel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "farm/board_layout.h"
#include "farm/new_game.h"
#include "shell/window_operations.h"
#include "stats_test_support.h"
#include "ui/stats_widgets.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;

// Counts each window operation the panel asks for. The backdrop tests can then tell a drag that
// starts a window move from a click that closes, with no real window manager.
class RecordingWindow : public WindowOperations {
 public:
  void startMoving() override { ++moves; }
  void startResizing(Qt::Edges) override { ++resizes; }
  void toggleMaximized() override { ++maximizeToggles; }
  int moves = 0, resizes = 0, maximizeToggles = 0;
};

// The key counts sum to 10,240, the spacer's 4 included. The per-crop harvests sum to 50, which
// matches totalHarvested. In each daily entry the second value is keys and the third is harvests,
// as the calendar tooltip "1520 keys, 4 harvests" for 2025-03-07 shows.
GameState playedGame() {
  GameState state = createDefaultGameState();
  const std::pair<const char*, std::int64_t> presses[] = {
      {"KeyE", 2210},     {"Space", 3120}, {"KeyA", 1500}, {"KeyT", 1320},    {"KeyO", 1190}, {"Return", 402},
      {"ShiftLeft", 388}, {"Num1", 51},    {"_gap_l", 4},  {"MediaPlay", 12}, {"KeyQ", 31},   {"KeyZ", 12}};
  // The spacer id goes into the map like any key, so the totals count it even though the key list
  // leaves it out.
  for (const auto& [id, count] : presses) state.totalKeyPresses[id] = count;
  const std::pair<const char*, std::int64_t> harvests[] = {
      {"apple", 12}, {"green_apple", 12}, {"carrot", 7}, {"chicken", 5}, {"strawberry", 3}, {"cat", 2},
      {"owl", 1},    {"mango", 1},        {"dragon", 1}, {"fox", 2},     {"durian", 4}};
  for (const auto& [id, count] : harvests) state.harvestsByCrop[id] = count;
  state.goldenHarvests["apple"] = 2;
  state.goldenHarvests["fox"] = 1;
  state.totalHarvested = 50;
  state.totalPestsRemoved = 1234;
  state.dailyStats = {{"2025-02-20", 800, 3, 0},   {"2025-02-21", 2400, 6, 1}, {"2025-02-25", 120, 0, 0},
                      {"2025-03-03", 3200, 12, 2}, {"2025-03-05", 1600, 8, 0}, {"2025-03-07", 1520, 4, 1}};
  return state;
}

// Years of play: seven-digit key counts, a key id without a plot and a long name, thousands
// of harvests of one crop with golden ones, and a first stored day on a Sunday, so that two
// months begin in the calendar's first week.
GameState largeGame() {
  // The key counts sum to 1,960,872, which the totals test looks for as the keystroke figure.
  GameState state = createDefaultGameState();
  const std::pair<const char*, std::int64_t> presses[] = {
      {"Space", 1234567}, {"KeyE", 254321},         {"KeyT", 198765}, {"Backspace", 123456}, {"ShiftLeft", 98765},
      {"Return", 45678},  {"MediaPlayPause", 4321}, {"Num1", 987},    {"KeyZ", 12}};
  for (const auto& [id, count] : presses) state.totalKeyPresses[id] = count;
  state.harvestsByCrop["apple"] = 1764;
  state.harvestsByCrop["carrot"] = 987654;
  state.harvestsByCrop["dragon"] = 3;
  state.goldenHarvests["apple"] = 17;
  state.goldenHarvests["carrot"] = 9876;
  state.goldenHarvests["dragon"] = 1;
  state.totalHarvested = 989421;
  state.totalPestsRemoved = 23456;
  state.dailyStats = {{"2025-02-02", 98765, 120, 4}, {"2025-03-05", 123456, 200, 9}, {"2025-03-07", 54321, 80, 2}};
  return state;
}

// All tests share one fixture. Panels are 800×600 by default and start from a fresh game unless a
// test loads another state.
class StatsPanelTest : public testing::Test {
 protected:
  StatsPanelTest() {
    panel.resize(800, 600);
    panel.setGameState(createDefaultGameState());
  }

  // Returns the first child of type T whose text equals the given text exactly, or null. Locale
  // grouping and dashes must therefore match character for character.
  template <class T>
  T* labelWithText(const QString& text) {
    for (auto* widget : panel.findChildren<T*>()) {
      if (widget->text() == text) return widget;
    }
    return nullptr;
  }

  // The ASSERT only leaves this helper, not the calling test, so a null grab still lets the test
  // run on.
  void saveShot(const QString& name) {
    const QImage image = panel.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().filePath(name)));
  }

  // Widgets need the application first.
  struct AppFirst {
    // Members are built in declaration order, so this runs before the panel below is constructed.
    // The panel's labels are then made with an application present and US number grouping.
    AppFirst() {
      ensureApplication();
      useUnitedStatesLocale();
    }
  } appFirst;
  RecordingWindow window;
  int closes = 0;
  // The clock lambda pins "today" to 2025-03-07. That day is the calendar's last filled day and is
  // marked isToday, and later days show no tooltip.
  StatsPanel panel{window, [this] { ++closes; }, nullptr, [] { return std::chrono::year_month_day{2025y / 3 / 7}; }};
};

// A fresh game shows zero totals, the typing hint instead of the rarest-find block, and a 14-week
// calendar.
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
  // Each of the four collection categories shows zero found; the streamed id names the one that is
  // missing.
  for (const char* found : {"0/10", "0/25", "0/35", "0/30"}) EXPECT_NE(labelWithText<QLabel>(found), nullptr) << found;
  const auto* calendar = panel.findChild<stats::CalendarGrid*>();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->calendar().weeks, 14);
  saveShot(QStringLiteral("stats_panel_new_game.png"));
}

// The played game shows locale-grouped totals, collection progress per category, highlight cards,
// and a key list without the spacer.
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
  // 11 rows of 22 px with 2 px between them: 11 × 22 + 10 × 2 = 262.
  EXPECT_EQ(keys->height(), 11 * 22 + 10 * 2);  // 12 ids minus the spacer
  saveShot(QStringLiteral("stats_panel_played.png"));

  // Scrolls the body to its end so the second screenshot shows the key list.
  panel.body()->verticalScrollBar()->setValue(panel.body()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  saveShot(QStringLiteral("stats_panel_played_keys.png"));
}

// Across a normal, a board-sized and a large window, the panel box keeps its fixed width and is
// centred within a pixel.
TEST_F(StatsPanelTest, PanelIs620WideCentredAndAtMostNinetyPercentHigh) {
  panel.show();
  QApplication::processEvents();
  for (const QSize size : {QSize(800, 600), QSize(672, 378), QSize(1400, 1200)}) {
    panel.resize(size);
    QApplication::processEvents();
    const QRect box = panel.panel()->geometry();
    SCOPED_TRACE(size.height());
    // The width comes from the constants alone, so the box does not shrink in wide windows or
    // widen with its content.
    EXPECT_EQ(box.width(), StatsPanel::kContentWidth + 2 * StatsPanel::kBorder);
    EXPECT_LE(box.height(), size.height() * 0.9);
    EXPECT_NEAR(box.center().x(), size.width() / 2, 1);
    EXPECT_NEAR(box.center().y(), size.height() / 2, 1);
  }
  // A window shorter than the content scrolls the body.
  panel.resize(800, 400);
  QApplication::processEvents();
  // 90% of 400 is 360. The content is taller than that, so the box stops at the cap and the body
  // takes up the rest by scrolling.
  EXPECT_EQ(panel.panel()->height(), 360);
  EXPECT_GT(panel.body()->verticalScrollBar()->maximum(), 0);
}

// In the smallest window the panel keeps inside it, title and close button in view, and its
// body scrolls both ways.
TEST_F(StatsPanelTest, InASmallWindowThePanelFitsAndItsBodyScrolls) {
  // The played game gives the body enough content to overflow both ways in these tiny windows.
  panel.setGameState(playedGame());
  panel.show();
  for (const QSize size : {QSize(336, 189), QSize(240, 140)}) {
    SCOPED_TRACE(size.width());
    panel.resize(size);
    QApplication::processEvents();
    const QRect box = panel.panel()->geometry();
    // The box stays inside the panel widget even when the window is narrower than the fixed
    // content width. The horizontal scroll bar below takes up the difference.
    EXPECT_TRUE(panel.rect().contains(box));
    const auto* title = labelWithText<QLabel>(QStringLiteral("Farm Stats"));
    const auto* close = labelWithText<QPushButton>(QString::fromUtf8("\u00D7"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(close, nullptr);
    for (const QWidget* part : {static_cast<const QWidget*>(title), static_cast<const QWidget*>(close)}) {
      // Maps each header part into panel coordinates so it can be compared with the box's
      // geometry.
      const QRect shown(part->mapTo(&panel, QPoint(0, 0)), part->size());
      EXPECT_TRUE(box.contains(shown)) << part->objectName().toStdString();
    }
    EXPECT_GT(panel.body()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(panel.body()->horizontalScrollBar()->maximum(), 0);
  }
  saveShot(QStringLiteral("stats_panel_small_window.png"));
}

// The panel is parented to a plain window here, and the Escape key goes to that window rather than
// to the panel. One close shows the panel reacts to Escape pressed in its parent.
TEST_F(StatsPanelTest, EscapeClosesIt) {
  QWidget window;
  window.resize(672, 378);
  // this->window is the fixture's RecordingWindow. The plain local QWidget hides that name, so the
  // member must be named through this.
  StatsPanel inWindow(this->window, [this] { ++closes; }, &window);
  inWindow.resize(window.size());
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

// Clicks inside the box are kept by it. A click on the backdrop closes. A press and travel on the
// backdrop starts a window move instead of closing. The close button closes.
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
  // Built by hand so the move carries the held left button in its buttons. The panel needs that to
  // treat the travel as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(beside + QPoint(30, 0)),
                   panel.mapToGlobal(QPointF(beside + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &move);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, beside + QPoint(30, 0));
  // The drag asks for one move and adds no close to the earlier one.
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

// The export button stays hidden until a callback is set, then calls it on click. It sits in the
// header beside the close button.
TEST_F(StatsPanelTest, ExportButtonShowsOnceThereIsAnExportAndCallsIt) {
  panel.show();
  QApplication::processEvents();
  auto* button = labelWithText<QPushButton>(QString::fromUtf8("Export\u2026"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());
  int exports = 0;
  panel.setOnExport([&] { ++exports; });
  EXPECT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(closes, 0) << "a click on the button is not a click beside the panel";
  // In the header, left of the close button.
  const auto* close = labelWithText<QPushButton>(QString::fromUtf8("\u00D7"));
  EXPECT_LT(button->mapTo(&panel, QPoint()).x(), close->mapTo(&panel, QPoint()).x());
  EXPECT_EQ(button->parentWidget(), close->parentWidget());
}

// Calendar squares are indexed week by week, Monday first. Index 2 × 7 + 4 is the third week's
// Friday, 2025-03-07.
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
  // The widget's top-left corner lies outside every square, so no day is found there.
  EXPECT_EQ(calendar->dayAt(QPoint(0, 0)), nullptr);

  // Hovering shows the day as a tooltip; days to come show none.
  panel.show();
  QApplication::processEvents();
  // findChild returned a const pointer, but sendEvent needs a mutable receiver.
  auto* grid = const_cast<stats::CalendarGrid*>(calendar);
  // Returns the tooltip text a help event at square index brings up, or an empty string when none
  // shows. An earlier tooltip is hidden and waited out first, so a stale one cannot be read.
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
  // Index 0 is Monday 2025-02-17, which has no stored entry, so it reads as zeros rather than
  // being skipped.
  EXPECT_EQ(hover(0), QStringLiteral("2025-02-17: 0 keys, 0 harvests"));
  // Index 19 is Saturday 2025-03-08, the day after the fixed today, so no tooltip appears.
  EXPECT_EQ(hover(2 * 7 + 5), QString());
}

// The leftmost column of row `y0..y0+h` that holds ink (alpha over a half), or -1.
int leftmostInk(const QImage& image, int y0, int h, int fromX) {
  // Columns are scanned from left to right and each column top to bottom. The first column found
  // is therefore the leftmost one, whatever row the ink is in.
  for (int x = fromX; x < image.width(); ++x) {
    // Stops at the image's bottom edge, so a band that runs past the image reads only the rows
    // that exist.
    for (int y = y0; y < y0 + h && y < image.height(); ++y) {
      if (qAlpha(image.pixel(x, y)) > 128) return x;
    }
  }
  return -1;
}

// With seven-digit counts, the count column grows to fit the widest figure. Names up to
// "Backspace" are shown whole, and an id with no plot is listed under its raw id.
TEST_F(StatsPanelTest, KeyColumnsFitSevenDigitCountsAndLongNames) {
  panel.setGameState(largeGame());
  panel.show();
  QApplication::processEvents();
  auto* keys = panel.findChild<stats::KeyListView*>();
  ASSERT_NE(keys, nullptr);
  const QFontMetrics countMetrics(monoFont(10)), nameMetrics(monoFont(11, QFont::DemiBold));
  // Rows are in descending count order, so row 0 is Space with 1,234,567.
  EXPECT_EQ(keys->shownCount(0), QStringLiteral("1,234,567"));
  EXPECT_EQ(keys->shownName(0), QStringLiteral("Space"));
  EXPECT_GE(keys->countColumnWidth(), countMetrics.horizontalAdvance(QStringLiteral("1,234,567")));
  EXPECT_GT(keys->countColumnWidth(), stats::KeyListView::kMinColumn) << "wider than the old fixed column";
  // Every name that fits the widest allowed column is shown whole; a longer one is elided,
  // and the row's tooltip names it whole with its count.
  for (std::size_t row = 0; row < 9; ++row) {
    SCOPED_TRACE(row);
    const QString count = keys->shownCount(row);
    // U+2026 is the ellipsis, so no count in the nine rows may be elided.
    EXPECT_FALSE(count.contains(QChar(0x2026)));
    EXPECT_LE(countMetrics.horizontalAdvance(count), keys->countColumnWidth());
  }
  EXPECT_EQ(keys->shownName(3), QStringLiteral("Backspace"));
  EXPECT_GE(keys->nameColumnWidth(), nameMetrics.horizontalAdvance(QStringLiteral("Backspace")));
  EXPECT_EQ(keys->shownName(6), QStringLiteral("MediaPlayPause"));  // an id without a plot, under its id
  // Rows are 24 px apart (22 tall plus a 2 px gap). y = 6 × 24 + 11 lands mid-row on row 6,
  // MediaPlayPause.
  EXPECT_EQ(keys->tooltipAt(QPoint(5, 6 * 24 + 11)), QStringLiteral("MediaPlayPause: 4,321"));

  // Painted: the whole count is drawn, its first digit where a right-aligned text of its full
  // width begins (within 2 px of antialiasing), not cut at the column's edge.
  QImage image(keys->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Rendering onto a transparent image without the widget's background means only drawn text and
  // bars have alpha.
  keys->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // no background: ink is alpha
  image.save(QDir::current().filePath(QStringLiteral("stats_key_list_large_game.png")));
  panel.body()->verticalScrollBar()->setValue(panel.body()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  saveShot(QStringLiteral("stats_panel_large_game_keys.png"));
  // A right-aligned "1,234,567" begins at the widget's width minus that text's advance.
  const int countLeft = keys->width() - countMetrics.horizontalAdvance(QStringLiteral("1,234,567"));
  // The bar's right edge sits 8 px left of the count column.
  const int barRight = keys->width() - keys->countColumnWidth() - 8;
  // The bar's last block reaches a pixel or two past its edge when antialiased.
  EXPECT_NEAR(leftmostInk(image, 0, 22, barRight + 3), countLeft, 2);
}

// Crop tiles show counts without grouping and keep every digit of both the harvest and golden
// counts inside the gold border. Long figures go on two lines, and each row of tiles shares the
// tallest tile's height.
TEST_F(StatsPanelTest, CropTilesKeepEveryDigitOfCountsAndGoldenCounts) {
  panel.setGameState(largeGame());
  panel.show();
  QApplication::processEvents();
  const auto tiles = panel.findChildren<stats::CropTile*>();
  struct Case {
    const char* id;
    const char* count;
    const char* golden;
  };
  for (const Case& c : {Case{"apple", "1764", "17"}, Case{"carrot", "987654", "9876"}, Case{"dragon", "3", "1"}}) {
    SCOPED_TRACE(c.id);
    const auto found = std::find_if(tiles.begin(), tiles.end(), [&](const stats::CropTile* tile) {
      // Tiles are found by a tooltip that begins with the crop's capitalised name and a colon.
      return tile->toolTip().startsWith(QString::fromStdString(capitaliseWords(c.id)) + ':');
    });
    ASSERT_NE(found, tiles.end());
    const stats::CropTile& tile = **found;
    EXPECT_EQ(tile.countText(), QString::fromLatin1(c.count));
    EXPECT_EQ(tile.goldenText(), QString::fromLatin1(c.golden));
    const auto layout = tile.countLayout(tile.width(), tile.height());
    // The 2 px inset on each side keeps the count, sparkle and golden rectangles off the border.
    const QRect inside = tile.rect().adjusted(2, 0, -2, 0);  // within the gold border
    for (const QRect& r : {layout.count, layout.sparkle, layout.golden}) {
      EXPECT_GE(r.left(), inside.left());
      EXPECT_LE(r.right(), inside.right());
      EXPECT_LE(r.bottom(), tile.height());
    }
    EXPECT_FALSE(layout.count.intersects(layout.golden));
    EXPECT_FALSE(layout.sparkle.intersects(layout.golden));
    const QFontMetrics countMetrics(monoFont(layout.countPx, QFont::DemiBold));
    // Measured at the pixel size the layout chose, so a shrunk font still has to fit the whole
    // figure.
    EXPECT_GE(layout.count.width(), countMetrics.horizontalAdvance(tile.countText()));
  }
  // Short figures share a line; a row that holds a two-line tile is as tall as it, all of it.
  const auto dragon = std::find_if(tiles.begin(), tiles.end(),
                                   [](auto* t) { return t->toolTip().startsWith("Dragon:"); });
  EXPECT_FALSE((*dragon)->countLayout((*dragon)->width(), (*dragon)->height()).twoLines);
  const auto apple = std::find_if(tiles.begin(), tiles.end(),
                                  [](auto* t) { return t->toolTip().startsWith("Apple:"); });
  EXPECT_TRUE((*apple)->countLayout((*apple)->width(), (*apple)->height()).twoLines);
  // The two-line apple tile is as tall as heightForWidth asks at its width.
  EXPECT_EQ((*apple)->height(), (*apple)->heightForWidth((*apple)->width()));
  for (const auto* tile : tiles) {
    if (tile->parentWidget() == (*apple)->parentWidget() && tile->y() == (*apple)->y()) {
      EXPECT_EQ(tile->height(), (*apple)->height());
    }
  }
  // The 200 px vertical margin brings the tiles into view for the screenshot.
  panel.body()->ensureWidgetVisible(*apple, 0, 200);
  QApplication::processEvents();
  saveShot(QStringLiteral("stats_panel_large_game_crops.png"));
}

// Totals use tabular digits and shrink rather than cut. Every digit advances by the widest digit's
// width, so figures with the same shape have equal widths. A total too wide for its label gets a
// smaller font instead of being cut.
TEST_F(StatsPanelTest, TotalsUseTabularDigitsAndShrinkRatherThanCut) {
  const QFont font = uiFont(22, QFont::Bold);
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
  for (const QString& text : {QStringLiteral("1,111,111"), QStringLiteral("8,888,888"), QStringLiteral("1,234,567")}) {
    const auto positions = stats::tabularPositions(text, font);
    // tabularPositions returns one edge per character plus the trailing edge. "1,234,567" gives 10
    // entries.
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qreal cell = positions[static_cast<std::size_t>(i) + 1] - positions[static_cast<std::size_t>(i)];
      // Commas keep their own advance; only digits are padded to the widest digit.
      EXPECT_DOUBLE_EQ(cell, text[i].isDigit() ? widest : metrics.horizontalAdvance(text[i])) << text.toStdString();
    }
  }
  EXPECT_DOUBLE_EQ(stats::tabularPositions(QStringLiteral("1,111,111"), font).back(),
                   stats::tabularPositions(QStringLiteral("8,888,888"), font).back());

  GameState state = largeGame();
  panel.setGameState(state);
  panel.show();
  QApplication::processEvents();
  auto* keystrokes = labelWithText<stats::TabularNumberLabel>(QStringLiteral("1,960,872"));
  ASSERT_NE(keystrokes, nullptr);
  EXPECT_EQ(keystrokes->fittedFont().pixelSize(), 22) << "seven digits fit at full size";
  saveShot(QStringLiteral("stats_panel_large_game.png"));

  // The total becomes 123,456,789,012,345 plus the other keys' 726,305, which is
  // 123,456,789,738,650.
  state.totalKeyPresses["Space"] = 123'456'789'012'345;
  panel.setGameState(state);
  QApplication::processEvents();
  auto* huge = labelWithText<stats::TabularNumberLabel>(QStringLiteral("123,456,789,738,650"));
  ASSERT_NE(huge, nullptr);
  const QFont fitted = huge->fittedFont();
  EXPECT_LT(fitted.pixelSize(), 22);
  // The shrunk text's full tabular width has to fit within the label's contents rectangle.
  EXPECT_LE(stats::tabularPositions(huge->text(), fitted).back(), huge->contentsRect().width());
}

// When two months begin in the calendar's first week, the shown labels are spread so none overlaps
// the next. Here the raw labels put Jan and Feb both at week 0, and the shown ones move Feb to
// week 2.
TEST_F(StatsPanelTest, MonthLabelsNeverOverlap) {
  // 2025-02-02 is a Sunday: January and February both begin labels in the first week.
  panel.setGameState(largeGame());
  const auto* calendar = panel.findChild<stats::CalendarGrid*>();
  ASSERT_NE(calendar, nullptr);
  ASSERT_EQ(calendar->calendar().monthLabels, (std::vector<MonthLabel>{{"Jan", 0}, {"Feb", 0}, {"Mar", 4}}));
  const auto& shown = calendar->shownMonthLabels();
  ASSERT_EQ(shown, (std::vector<MonthLabel>{{"Jan", 0}, {"Feb", 2}, {"Mar", 4}}));
  for (std::size_t i = 1; i < shown.size(); ++i) {
    // A pixel of air at least between one label and the next.
    EXPECT_FALSE(
        calendar->monthLabelRect(shown[i - 1]).adjusted(0, 0, 1, 0).intersects(calendar->monthLabelRect(shown[i])))
        << shown[i].text;
  }
  // The last label's right edge stays within the calendar's minimum width, so it is not clipped.
  EXPECT_LE(calendar->monthLabelRect(shown.back()).right(), calendar->minimumWidth())
      << "the box is wide enough for it";
}

// Under a German or French locale the month names are the locale's, as the numbers are, and
// still stand apart.
TEST_F(StatsPanelTest, MonthNamesFollowTheLocale) {
  // The default locale is set before the game state is loaded, so the calendar builds its labels
  // with that locale's short month names.
  for (const QLocale::Language language : {QLocale::German, QLocale::French}) {
    const QLocale locale(language);
    QLocale::setDefault(locale);
    panel.setGameState(largeGame());
    const auto* calendar = panel.findChild<stats::CalendarGrid*>();
    ASSERT_NE(calendar, nullptr);
    const auto& shown = calendar->shownMonthLabels();
    ASSERT_EQ(shown.size(), 3u);
    for (int month = 1; month <= 3; ++month)
      EXPECT_EQ(shown[month - 1].text, locale.monthName(month, QLocale::ShortFormat).toStdString());
    EXPECT_NE(shown[2].text, "Mar") << "March is named in " << locale.name().toStdString();
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_FALSE(
          calendar->monthLabelRect(shown[i - 1]).adjusted(0, 0, 1, 0).intersects(calendar->monthLabelRect(shown[i])))
          << shown[i].text;
    }
    saveShot(QStringLiteral("stats_panel_%1.png").arg(locale.name()));
  }
  // Restores the US locale, since QLocale's default is process-wide and the later tests depend on
  // its grouping.
  useUnitedStatesLocale();
}

}  // namespace
}  // namespace growdeck
