/*
 * Tests the host's handlers: the tray menu, the window menu, tray clicks, the global shortcut, the
 * hide question, pause, the tooltip, the window's move nudge and the command backends. The
 * HostHandlers fixture shows a real MainWindow, hands it to a HostApp built on a MessageBridge,
 * builds the tray with setup_tray, and records the events sent on four UI messages and each exit
 * status. Tests trigger menu actions by object name, then check the window, the shared state
 * flags, the labels and the events. Parameterized suites walk item sequences, hide cases and click
 * reasons. Standalone tests cover tooltip text, the way back after hiding, toggles without a
 * window, the nudge flag and command registration.
 */
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "host/commands.h"
#include "host/host_app.h"
#include "host/setup.h"
#include "host/shortcut_notice.h"
#include "host/tray.h"
#include "host/window_toggles.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "test_support.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;

// The texts of the six items of every menu: the window's five at the top and Quit last (what
// lies between them is checked apart).
std::vector<std::string> sixTexts(const QList<QAction*>& actions) {
  // Takes the texts of actions 0 to 4 and of the last action. For the tray menu these are
  // Show/Hide, Pin, Heatmap, Perspective, Stats and Quit, which skips the separators and the
  // program's own items.
  std::vector<std::string> texts;
  for (QAction* action : actions.mid(0, 5)) texts.push_back(action->text().toStdString());
  texts.push_back(actions.last()->text().toStdString());
  return texts;
}

std::vector<std::string> menuTexts(const HostApp& app) { return sixTexts(app.trayMenu->actions()); }

// Separators are included, and their object name is empty.
std::vector<std::string> menuIds(const HostApp& app) {
  std::vector<std::string> ids;
  for (QAction* action : app.trayMenu->actions()) ids.push_back(action->objectName().toStdString());
  return ids;
}

// A host with its window shown, its tray built, and a record of the events it sends.
class HostHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is shown and events are drained before the app takes it, so every test starts
    // with a visible window.
    window.show();
    test::drainEvents();
    app.window = &window;
    // Quit records its status here instead of ending the test process.
    app.exitApp = [this](int status) { exitStatuses.push_back(status); };
    // An empty result from setup_tray is taken as success.
    ASSERT_FALSE(setup_tray(app).has_value());
    // Only these four messages are recorded. Each name's text and payload are kept in arrival
    // order.
    for (EventName name :
         {messages::kToggleStats, messages::kToggleHeatmap, messages::kTogglePerspective, messages::kExportStats})
      bridge.listen(name, [this, name](const nlohmann::json& payload) {
        events.emplace_back(name.text);
        payloads.push_back(payload);
      });
  }

  void activate(const std::string& id) {
    // Triggers each action whose object name matches. An unknown id triggers nothing, and draining
    // then lets queued work run.
    for (QAction* action : app.trayMenu->actions())
      if (action->objectName().toStdString() == id) action->trigger();
    test::drainEvents();
  }

  // Members are built in declaration order, so the bridge and window exist before app takes them,
  // and app is destroyed first.
  MessageBridge bridge;
  MainWindow window;
  HostApp app{bridge};
  std::vector<std::string> events;
  std::vector<nlohmann::json> payloads;
  std::vector<int> exitStatuses;
};

TEST_F(HostHandlers, TrayMenuKeepsTheSixItemsInOrderWithQuitLast) {
  // The window's five, a separator (no id), the program's own items, a separator, Quit.
  EXPECT_EQ(menuIds(app), (std::vector<std::string>{"show", "pin", "heatmap", "perspective", "stats", "", "pause",
                                                    "settings", "export", "reset-place", "", "quit"}));
  EXPECT_EQ(menuTexts(app), (std::vector<std::string>{"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left",
                                                      "Stats", "Quit"}));
  // The separator sits at index 5, right after the window's five items.
  EXPECT_TRUE(app.trayMenu->actions().at(5)->isSeparator());
  const QList<QAction*> actions = app.trayMenu->actions();
  EXPECT_TRUE(actions.at(actions.size() - 2)->isSeparator());
  EXPECT_EQ(app.trayItems.pause->text().toStdString(), "Pause Counting");
  // Index 8 is export: show, pin, heatmap, perspective, stats, separator, pause, settings, then
  // export.
  EXPECT_EQ(app.trayMenu->actions().at(8)->text().toStdString(), "Export\u2026");
  // No item is checkable. State shows in the label text, as in kHeat, not as a check mark.
  for (QAction* action : app.trayMenu->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isCheckable());
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
  ASSERT_NE(app.trayIcon, nullptr);
  EXPECT_EQ(app.trayIcon->contextMenu(), app.trayMenu.get());
  EXPECT_EQ(app.trayIcon->toolTip(), "Growdeck\n0 keys today");
}

TEST(TrayToolTip, NamesTheProgramAndTodaysKeys) {
  // The locale is fixed so the grouping separator is known: a comma for en_US and a dot for de_DE.
  // The system default is restored at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(trayToolTip(0), "Growdeck\n0 keys today");
  EXPECT_EQ(trayToolTip(1), "Growdeck\n1 key today");
  EXPECT_EQ(trayToolTip(12345), "Growdeck\n12,345 keys today");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(trayToolTip(12345), "Growdeck\n12.345 keys today");
  QLocale::setDefault(QLocale::system());
}

// The UI's count reaches the tooltip once a second at most, and the newest count wins.
TEST_F(HostHandlers, TodaysCountFromTheUiReachesTheTooltip) {
  ASSERT_NE(app.trayIcon, nullptr);
  // Three counts arrive, then a non-number, which is ignored, so the count stays 3. The tooltip
  // may lag up to a second, hence spinUntil.
  for (int count : {1, 2, 3}) bridge.emit(messages::kTodayKeyPresses, {{"count", count}});
  bridge.emit(messages::kTodayKeyPresses, {{"count", "not a number"}});
  test::drainEvents();
  EXPECT_EQ(app.keyPressesToday, 3);
  EXPECT_TRUE(test::spinUntil([&] { return app.trayIcon->toolTip() == trayToolTip(3); }));
}

// One sequence of item ids, with the expected visibility, pin flag, six labels and events
// afterwards.
struct MenuCase {
  const char* name;
  std::vector<std::string> activated;
  bool visible;
  bool pinned;
  std::vector<std::string> texts;
  std::vector<std::string> events;
};

class TrayMenuSequences : public HostHandlers, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuSequences, FlagsWindowLabelsAndEventsFollowTheItems) {
  // Each case starts from the fixture, with the window visible and pinned to top.
  const MenuCase& c = GetParam();
  for (const auto& id : c.activated) activate(id);
  EXPECT_EQ(app.state.windowVisible.load(), c.visible);
  EXPECT_EQ(window.isVisible(), c.visible);
  EXPECT_EQ(app.state.windowPinned.load(), c.pinned);
  EXPECT_EQ(window.alwaysOnTop(), c.pinned);
  EXPECT_EQ(menuTexts(app), c.texts);
  EXPECT_EQ(events, c.events);
  // Every toggle event carries a null payload.
  for (const auto& payload : payloads) EXPECT_TRUE(payload.is_null());
  EXPECT_TRUE(exitStatuses.empty());
}

// The heatmap label while the heatmap is on.
const std::string kHeat = "Heatmap \u2705";

// Each case's name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayMenuSequences,
    ::testing::Values(MenuCase{"show_hides",
                               {"show"},
                               false,
                               true,
                               {"Show Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}},
                      MenuCase{"show_twice_shows",
                               {"show", "show"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}},
                      MenuCase{"pin_unpins",
                               {"pin"},
                               true,
                               false,
                               {"Hide Window", "Pin to Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}},
                      MenuCase{"pin_twice",
                               {"pin", "pin"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}},
                      MenuCase{"heatmap_once",
                               {"heatmap"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", kHeat, "Perspective: Left", "Stats", "Quit"},
                               {"toggle-heatmap"}},
                      MenuCase{"heatmap_twice",
                               {"heatmap", "heatmap"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {"toggle-heatmap", "toggle-heatmap"}},
                      MenuCase{"perspective_once",
                               {"perspective"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Right", "Stats", "Quit"},
                               {"toggle-perspective"}},
                      MenuCase{"perspective_twice",
                               {"perspective", "perspective"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {"toggle-perspective", "toggle-perspective"}},
                      MenuCase{"heatmap_while_hidden_stays_hidden",
                               {"show", "heatmap"},
                               false,
                               true,
                               {"Show Window", "Unpin from Top", kHeat, "Perspective: Left", "Stats", "Quit"},
                               {"toggle-heatmap"}},
                      MenuCase{"stats_while_hidden_reveals",
                               {"show", "stats"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {"toggle-stats"}},
                      MenuCase{"stats_while_shown",
                               {"stats", "stats"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {"toggle-stats", "toggle-stats"}},
                      // The file dialog needs no board: a hidden window stays hidden.
                      MenuCase{"export_while_hidden",
                               {"show", "export"},
                               false,
                               true,
                               {"Show Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {"export-stats"}},
                      MenuCase{"pin_while_hidden_then_show",
                               {"show", "pin", "show"},
                               true,
                               false,
                               {"Hide Window", "Pin to Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}},
                      MenuCase{"unknown_id_does_nothing",
                               {"bogus"},
                               true,
                               true,
                               {"Hide Window", "Unpin from Top", "Heatmap", "Perspective: Left", "Stats", "Quit"},
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostHandlers, TheWindowMenuHoldsTheTrayMenusOwnItems) {
  ASSERT_NE(app.windowMenu, nullptr);
  // Both menus hold the same QAction objects, so a text set through one reads the same in the
  // other.
  EXPECT_EQ(app.windowMenu->actions(), app.trayMenu->actions());
  // A label changed through either menu reads the same in the other.
  activate("heatmap");
  activate("show");
  const std::vector<std::string> windowTexts = sixTexts(app.windowMenu->actions());
  EXPECT_EQ(windowTexts, menuTexts(app));
  EXPECT_EQ(windowTexts.at(0), "Show Window");
  EXPECT_EQ(windowTexts.at(2), kHeat);
}

TEST_F(HostHandlers, ARightPressOnTheWindowOpensTheWindowMenu) {
  // The window is activated first, then a right press at (30,30) in window coordinates is sent
  // straight to it.
  window.windowHandle()->requestActivate();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), window.mapToGlobal(QPointF(30, 30)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
  EXPECT_TRUE(test::spinUntil([&] { return app.windowMenu->isVisible(); }));
  // The menu is closed so it does not stay open into later tests.
  app.windowMenu->hide();
}

TEST_F(HostHandlers, PauseDropsCountingAndTheWindowSaysSoUntilResumed) {
  // Pause flips the shared countingPaused flag, relabels the item and shows the paused note. A
  // second pause undoes all three.
  activate("pause");
  EXPECT_TRUE(app.countingPaused->load());
  EXPECT_EQ(app.trayItems.pause->text().toStdString(), "Resume Counting");
  EXPECT_TRUE(window.notes().shows(kPausedNoteId));
  activate("pause");
  EXPECT_FALSE(app.countingPaused->load());
  EXPECT_EQ(app.trayItems.pause->text().toStdString(), "Pause Counting");
  EXPECT_FALSE(window.notes().shows(kPausedNoteId));
}

// The open question box of "Hide Window", if any.
QMessageBox* hideQuestion(const MainWindow& window) {
  // Only a visible box named "hide-question" counts, so a leftover hidden box is skipped.
  for (QMessageBox* box : window.findChildren<QMessageBox*>("hide-question"))
    if (box->isVisible()) return box;
  return nullptr;
}

// Whether a tray icon exists, whether the shortcut works, and whether hiding should ask first.
struct HideCase {
  const char* name;
  bool tray;
  bool shortcutWorks;
  bool asks;
};

class HideWindow : public HostHandlers, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideWindow, AsksFirstOnlyWhenNothingWouldBringTheWindowBack) {
  const HideCase& c = GetParam();
  // Dropping the tray icon and recording a shortcut problem removes each way back.
  if (!c.tray) app.trayIcon.reset();
  if (!c.shortcutWorks) set_shortcut_problem(app, "the shortcut Super+Shift+K is already taken by another program");
  activate("show");
  QMessageBox* question = hideQuestion(window);
  // Only the "neither" case asks. In the others, "show" hides at once.
  ASSERT_EQ(question != nullptr, c.asks);
  if (!c.asks) {
    EXPECT_FALSE(app.state.windowVisible.load());
    EXPECT_FALSE(window.isVisible());
    return;
  }
  // Asked, the window stays until the user says so.
  EXPECT_TRUE(app.state.windowVisible.load());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(question->text().contains("start Growdeck again"));
  // Cancel leaves the window visible and the label at "Hide Window".
  question->button(QMessageBox::Cancel)->click();
  test::drainEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "Hide Window");

  activate("show");
  question = hideQuestion(window);
  ASSERT_NE(question, nullptr);
  QAbstractButton* hide = nullptr;
  // The confirming button is found by its text "Hide Window".
  for (QAbstractButton* button : question->buttons())
    if (button->text() == "Hide Window") hide = button;
  ASSERT_NE(hide, nullptr);
  hide->click();
  test::drainEvents();
  EXPECT_FALSE(app.state.windowVisible.load());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "Show Window");
  // Showing again never asks.
  activate("show");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(hideQuestion(window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, HideWindow,
                         ::testing::Values(HideCase{"tray_and_shortcut", true, true, false},
                                           HideCase{"tray_only", true, false, false},
                                           HideCase{"shortcut_only", false, true, false},
                                           HideCase{"neither", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WayBackCase {
  bool tray;
  bool shortcutWorks;
  WayBack wayBack;
};

TEST(ShortcutNotice, TheNoteSaysHowAHiddenWindowComesBackWhenOnlyANewStartDoes) {
  // The tray wins whenever there is one. The shortcut is used only without a tray. StartAgain is
  // chosen only when neither works.
  const WayBackCase cases[] = {
      {true, true, WayBack::Tray},
      {true, false, WayBack::Tray},
      {false, true, WayBack::Shortcut},
      {false, false, WayBack::StartAgain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tray) + std::to_string(c.shortcutWorks));
    EXPECT_EQ(wayBackAfterHiding(c.tray, c.shortcutWorks), c.wayBack);
    const std::string note = shortcutProblemNote("it is taken", c.tray);
    // The note is about a shortcut that does not work: without a tray only a new start is left.
    EXPECT_TRUE(note.starts_with("The show/hide shortcut does not work: it is taken."));
    EXPECT_NE(note.find("Settings"), std::string::npos);
    // The note mentions starting again only when there is no tray.
    EXPECT_EQ(note.find("start Growdeck again") != std::string::npos, !c.tray);
  }
}

// A refused shortcut is said on the window for a while; once it works the note goes.
TEST_F(HostHandlers, AShortcutThatDoesNotWorkIsNotedOnTheWindowUntilItWorks) {
  // show_shortcut_problem sets both the note and app.shortcutProblem. set_shortcut_problem with
  // nullopt clears both.
  show_shortcut_problem(app, "the shortcut Super+Shift+K is already taken by another program");
  ASSERT_TRUE(window.notes().shows(kShortcutNoteId));
  EXPECT_EQ(window.notes().text(kShortcutNoteId).toStdString(),
            shortcutProblemNote("the shortcut Super+Shift+K is already taken by another program", true));
  EXPECT_EQ(app.shortcutProblem, "the shortcut Super+Shift+K is already taken by another program");
  set_shortcut_problem(app, std::nullopt);
  EXPECT_FALSE(window.notes().shows(kShortcutNoteId));
  EXPECT_FALSE(app.shortcutProblem.has_value());
}

TEST_F(HostHandlers, UnknownIdsAreIgnoredByTheHandlerItself) {
  // Ids are matched exactly, so "Show" is not "show", and an empty id is ignored.
  handle_tray_menu_event(app, "Show");
  handle_tray_menu_event(app, "");
  test::drainEvents();
  EXPECT_TRUE(app.state.windowVisible.load());
  EXPECT_TRUE(events.empty());
}

TEST_F(HostHandlers, TheWindowCannotBeMadeSmallerThanItsMinimum) {
  // A 40 by 1 request is clamped to the minimum size.
  window.resize(40, 1);
  test::drainEvents();
  EXPECT_EQ(window.size(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
  // Window managers read the minimum from the native window's size hints.
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_EQ(window.windowHandle()->minimumSize(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
}

TEST_F(HostHandlers, ResetSizeAndPlaceBringsTheFirstSizeBackOnScreenAndShowsIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The window is placed with only about 10 pixels on screen at the bottom right, then hidden.
  window.setGeometry(screen.right() - 10, screen.bottom() - 10, MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
  activate("show");
  ASSERT_FALSE(window.isVisible());
  activate("reset-place");
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(app.state.windowVisible.load());
  // The initial size is capped by the screen, and the center may be off by one pixel from
  // rounding.
  EXPECT_EQ(window.size(), QSize(MainWindow::kInitialWidth, MainWindow::kInitialHeight).boundedTo(screen.size()));
  EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 1);
  EXPECT_EQ(menuTexts(app).front(), "Hide Window");
}

TEST_F(HostHandlers, QuitEndsWithStatusZero) {
  activate("quit");
  // Quit calls exitApp exactly once, with 0.
  EXPECT_EQ(exitStatuses, std::vector<int>{0});
}

// Stats while shown must not relabel: a label changed by other means stays as it is.
TEST_F(HostHandlers, StatsWhileShownDoesNotRewriteLabels) {
  // The sentinel shows whether stats rewrites the show item's label.
  app.trayItems.show->setText("sentinel");
  activate("stats");
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "sentinel");
}

TEST_F(HostHandlers, HiddenByOtherMeansTheNextToggleHidesAndReadsShowWindow) {
  // window.hide() leaves the visible flag set. The toggle follows the flag, so it hides, and the
  // window stays hidden.
  window.hide();
  handle_shortcut(app, ShortcutState::Pressed);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(app.state.windowVisible.load());
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "Show Window");
}

// One activation reason and whether it should toggle the window.
struct ClickCase {
  const char* name;
  QSystemTrayIcon::ActivationReason reason;
  bool toggles;
};

class TrayClicks : public HostHandlers, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(TrayClicks, OnlyLeftClicksToggle) {
  handle_tray_click(app, GetParam().reason);
  // The window starts visible, so a toggle shows as a cleared flag and a hidden window.
  const bool toggled = !app.state.windowVisible.load();
  EXPECT_EQ(toggled, GetParam().toggles);
  EXPECT_EQ(window.isVisible(), !toggled);
  EXPECT_EQ(app.trayItems.show->text().toStdString(), toggled ? "Show Window" : "Hide Window");
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayClicks,
                         ::testing::Values(ClickCase{"left", QSystemTrayIcon::Trigger, true},
                                           ClickCase{"right", QSystemTrayIcon::Context, false},
                                           ClickCase{"middle", QSystemTrayIcon::MiddleClick, false},
                                           ClickCase{"second_of_a_double", QSystemTrayIcon::DoubleClick, true},
                                           ClickCase{"unknown", QSystemTrayIcon::Unknown, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostHandlers, ShortcutPressTogglesAndReleaseDoesNothing) {
  handle_shortcut(app, ShortcutState::Pressed);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "Show Window");
  // Release changes nothing. Only the second press brings the window back.
  handle_shortcut(app, ShortcutState::Released);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(app.state.windowVisible.load());
  handle_shortcut(app, ShortcutState::Pressed);
  test::drainEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(app.trayItems.show->text().toStdString(), "Hide Window");
}

TEST(WindowToggles, WithoutAWindowOnlyTheFlagsFlip) {
  // A HostApp with no window. Its flags start set, so one toggle each clears them, and reveal sets
  // visible again.
  MessageBridge bridge;
  HostApp app(bridge);
  toggle_window(app);
  toggle_pin(app);
  EXPECT_FALSE(app.state.windowVisible.load());
  EXPECT_FALSE(app.state.windowPinned.load());
  reveal_window(app);
  EXPECT_TRUE(app.state.windowVisible.load());
}

// Records every size the window takes.
class ResizeRecorder : public QObject {
 public:
  std::vector<QSize> sizes;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) sizes.push_back(static_cast<QResizeEvent*>(event)->size());
    return false;
  }
};

TEST(MoveNudge, ManyMovesScheduleOneNudgeThatWidensByOnePixelAndBack) {
  MainWindow window;
  window.show();
  test::drainEvents();
  const QSize start = window.size();
  ResizeRecorder recorder;
  window.installEventFilter(&recorder);
  auto pending = std::make_shared<std::atomic<bool>>(false);

  // Twenty moves set pending once. Nothing resizes until the nudge's delay runs out.
  for (int i = 0; i < 20; ++i) handle_window_event(window, pending);
  EXPECT_TRUE(pending->load());
  EXPECT_TRUE(recorder.sizes.empty()) << "the nudge waits for its delay, it never runs inside the move";
  ASSERT_TRUE(test::spinUntil([&] { return !pending->load(); }));
  test::drainEvents();

  // The nudge widens the window by one pixel, then restores it. For example, 800x600 records
  // 801x600, then 800x600.
  EXPECT_EQ(recorder.sizes, (std::vector<QSize>{{start.width() + 1, start.height()}, start}));
  EXPECT_EQ(window.size(), start);

  // Once the flag is clear, the next move schedules the next nudge.
  recorder.sizes.clear();
  // With the flag clear, one more move yields one more widen-and-restore pair.
  handle_window_event(window, pending);
  ASSERT_TRUE(test::spinUntil([&] { return !pending->load(); }));
  test::drainEvents();
  EXPECT_EQ(recorder.sizes.size(), 2u);
}

TEST(MoveNudge, AWindowGoneBeforeTheNudgeStillClearsTheFlag) {
  auto pending = std::make_shared<std::atomic<bool>>(false);
  {
    MainWindow window;
    // The nudge is scheduled, then the window is destroyed before its delay runs out.
    handle_window_event(window, pending);
  }
  EXPECT_TRUE(pending->load());
  // The timer belonged to the window and died with it; a stuck flag would block every later
  // nudge, so the window's destruction must not leave it set.
  EXPECT_TRUE(test::spinUntil([&] { return !pending->load(); }));
}

TEST(Commands, StartListenerStartsOnceAndEveryCommandAnswers) {
  MessageBridge bridge;
  std::atomic<bool> listenerStarted{false};
  int starts = 0;
  int requests = 0;
  std::function<void(std::string_view)> given;
  std::vector<std::string> emitted;
  // The backends are an accessibility check that returns true, an access request that returns a
  // string, and a listener start that receives the emit function.
  register_commands(bridge, listenerStarted,
                    CommandBackends{[] { return true; },
                                    [&] {
                                      ++requests;
                                      return std::string("the page is at /help.html");
                                    },
                                    [&](std::function<void(std::string_view)> emit) {
                                      ++starts;
                                      given = std::move(emit);
                                    }},
                    [&](std::string_view id) { emitted.emplace_back(id); });

  std::vector<nlohmann::json> answers;
  auto record = [&](const MessageBridge::Answer& a) {
    EXPECT_FALSE(a.error.has_value());
    answers.push_back(a.value);
  };
  // The second start_listener must not start again, and both answer null.
  bridge.invoke(messages::kStartListener, {}, record);
  bridge.invoke(messages::kStartListener, {}, record);
  bridge.invoke(messages::kCheckAccessibility, {}, record);
  bridge.invoke(messages::kRequestAccessibility, {}, record);
  test::drainEvents();

  EXPECT_EQ(starts, 1);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(listenerStarted.load());
  // Answers come in invoke order: null, null, the check's true, then the request's text.
  EXPECT_EQ(answers, (std::vector<nlohmann::json>{nullptr, nullptr, true, "the page is at /help.html"}));
  ASSERT_TRUE(given);
  // The emit function handed to the start backend forwards each id to the emitter given to
  // register_commands.
  given("KeyA");
  EXPECT_EQ(emitted, std::vector<std::string>{"KeyA"});
}

}  // namespace
}  // namespace growdeck
