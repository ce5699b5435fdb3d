/*
 * Runs AppShell on fakes: manual timers for the shell and the model, a MessageBridge whose
 * accessibility and listener commands are answered from a queue of replies, window operations that
 * only record, a store that loads nothing, and no key source. A test sets the replies, builds the
 * shell with makeShell or newShell, lets the queued bridge answers arrive with settle, then moves
 * the clock with advance. It checks the permission state, what is visible, the window calls, and
 * the input and drawn regions. The last tests drive a real QFileDialog and QMessageBox for the
 * stats export.
 */
#include "ui/app_shell.h"

#include <deque>
#include <map>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/messages.h"
#include "stats_test_support.h"
#include "temp_folder.h"
#include "ui/permission_screen.h"
#include "ui/stats_panel.h"

namespace growdeck {
namespace {

// Timers that fire only when the test moves the clock.
class ManualTimers : public TimerService {
 public:
  // Ids count up from 1 and are never reused. The first tick comes one interval after the current
  // manual time.
  TimerId startRepeating(Millis intervalMs, std::function<void()> onTick) override {
    timers_[++next_] = {now_ + intervalMs, intervalMs, std::move(onTick)};
    return next_;
  }
  TimerId startOnce(Millis delayMs, std::function<void()> onFire) override {
    timers_[++next_] = {now_ + delayMs, 0, std::move(onFire)};
    return next_;
  }
  void cancel(TimerId id) override { timers_.erase(id); }

  // Fires due timers one by one, earliest first. On a tie the lower id wins, since only a strictly
  // earlier time replaces the candidate. A repeating 1500 ms timer under advance(3000) fires at
  // 1500 and again at 3000; a timer its own callback schedules inside the window fires in the same
  // call.
  void advance(Millis ms) {
    const Millis end = now_ + ms;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.at <= end && (due == timers_.end() || it->second.at < due->second.at)) due = it;
      if (due == timers_.end()) break;
      // The clock reads the timer's due time during its callback, not the end of the advance.
      now_ = due->second.at;
      // Copied before the entry is rescheduled or erased, so a callback that cancels its own timer
      // does not destroy the function being run.
      auto callback = due->second.callback;
      // Rescheduling before the call lets the callback cancel a repeating timer for good.
      if (due->second.interval > 0) {
        due->second.at += due->second.interval;
      } else {
        timers_.erase(due);
      }
      callback();
    }
    // Set after the loop so the clock ends exactly at the requested time even when nothing fired.
    now_ = end;
  }
  // Counts the timers still scheduled; the test of a shell that is gone expects zero.
  std::size_t pending() const { return timers_.size(); }
  Millis now() const { return now_; }

 private:
  struct Timer {
    Millis at;
    Millis interval;
    std::function<void()> callback;
  };
  std::map<TimerId, Timer> timers_;
  TimerId next_ = 0;
  Millis now_ = 1'700'000'000'000;
};

class SilentStore : public GameStore {
 public:
  // Never calls its callback, so the model starts with nothing stored.
  void load(std::function<void(const nlohmann::json&)>) override {}
  void save(const GameState&) override {}
};

class NoKeys : public KeyPressSource {
 public:
  std::function<void()> subscribe(std::function<void(const std::string&)>) override {
    // The returned unsubscribe does nothing.
    return [] {};
  }
};

class RecordingWindow : public WindowOperations {
 public:
  void startMoving() override { calls.push_back("move"); }
  void startResizing(Qt::Edges edges) override {
    // Only the bottom-right pair is told apart, the one the grip asks for.
    calls.push_back(edges == (Qt::BottomEdge | Qt::RightEdge) ? "resize bottom-right" : "resize other");
  }
  void toggleMaximized() override { calls.push_back("maximize"); }
  // These three setters keep only the latest value, which the region tests compare with the
  // shell's own.
  void setInputRegion(const QRegion& region) override { inputRegion = region; }
  void setDrawnRegion(const QRegion& region) override { drawnRegion = region; }
  void setBoardSize(const QSizeF& size) override { boardSize = size; }
  std::vector<std::string> calls;
  QRegion inputRegion;
  QRegion drawnRegion;
  QSizeF boardSize;
};

// Answers to check_accessibility in order: true, false, or an error.
enum class Reply { Granted, Denied, Fails };

class AppShellTest : public ::testing::Test {
 protected:
  AppShellTest() : app(ensureApplication()) {}

  QApplication& app;
  void SetUp() override {
    // Each check counts, then answers with the front reply. The front is popped only while more
    // than one remains, so the last reply repeats, and an empty queue answers Denied. With
    // {Denied, Denied, Granted} the checks answer Denied, Denied, Granted, Granted and so on.
    bridge.registerCommand(messages::kCheckAccessibility, [this](const nlohmann::json&) -> nlohmann::json {
      ++checks;
      const Reply reply = replies.empty() ? Reply::Denied : replies.front();
      if (replies.size() > 1) replies.pop_front();
      // A thrown error is how a failing command is shown to the shell.
      if (reply == Reply::Fails) throw std::runtime_error("no answer");
      return reply == Reply::Granted;
    });
    bridge.registerCommand(messages::kStartListener, [this](const nlohmann::json&) -> nlohmann::json {
      ++listenerStarts;
      return nullptr;
    });
  }

  // A shell on the fakes, not yet shown.
  std::unique_ptr<AppShell> newShell() {
    // The model's clock reads the shell's ManualTimers, so one advance moves both clocks, while
    // the model's own timers stay apart in modelTimers. The random source is fixed at 0.5, and the
    // view's second clock at 1.0.
    return std::make_unique<AppShell>(
        AppShell::Ports{bridge, windowOps, timers,
                        GameModel::Ports{[this] { return timers.now(); }, [] { return 0.5; }, modelTimers, store, keys},
                        FarmView::Clocks{[this] { return timers.now(); }, [] { return 1.0; }}},
        &window);
  }

  // The window is sized before the shell exists, and shown before settle, so the first
  // accessibility answer finds a laid-out shell.
  void makeShell(QSize size = {672, 378}) {
    window.resize(size);
    shell = newShell();
    shell->resize(size);
    window.show();
    settle();
  }

  // Command answers and events are queued to the event loop; let them arrive.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  void emitEvent(EventName name) {
    bridge.emit(name, nullptr);
    settle();
  }

  MessageBridge bridge;
  RecordingWindow windowOps;
  ManualTimers timers;
  ManualTimers modelTimers;
  SilentStore store;
  NoKeys keys;
  QWidget window;
  std::deque<Reply> replies;
  int checks = 0;
  int listenerStarts = 0;
  std::unique_ptr<AppShell> shell;
};

// Until settle, the check's answer is still queued, so nothing may be shown yet.
TEST_F(AppShellTest, NothingShowsBeforeTheFirstAnswer) {
  replies = {Reply::Granted};
  window.resize(672, 378);
  shell = newShell();
  window.show();
  EXPECT_EQ(shell->permission(), AppShell::Permission::Unknown);
  EXPECT_FALSE(shell->board()->isVisible());
  EXPECT_FALSE(shell->permissionScreen()->isVisible());
  EXPECT_FALSE(shell->resizeGrip()->isVisible());
  settle();
  EXPECT_EQ(shell->permission(), AppShell::Permission::Granted);
  EXPECT_TRUE(shell->board()->isVisible());
  EXPECT_TRUE(shell->resizeGrip()->isVisible());
  EXPECT_EQ(listenerStarts, 1);
}

TEST_F(AppShellTest, DeniedThenGrantedStartsTheListenerOnceWithoutRestart) {
  replies = {Reply::Denied, Reply::Denied, Reply::Granted};
  makeShell();
  EXPECT_EQ(shell->permission(), AppShell::Permission::Denied);
  EXPECT_TRUE(shell->permissionScreen()->isVisible());
  EXPECT_FALSE(shell->board()->isVisible());
  EXPECT_EQ(listenerStarts, 0);
  // The shell polls every 1500 ms: 1499 ms make no second check, one more does.
  timers.advance(1499);
  settle();
  EXPECT_EQ(checks, 1);
  timers.advance(1);
  settle();
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(shell->permission(), AppShell::Permission::Denied);
  timers.advance(1500);
  settle();
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(shell->permission(), AppShell::Permission::Granted);
  EXPECT_TRUE(shell->board()->isVisible());
  EXPECT_FALSE(shell->permissionScreen()->isVisible());
  EXPECT_EQ(listenerStarts, 1);
  // Granted for the run: no more polling.
  timers.advance(10'000);
  settle();
  // No timer asked for another check after the grant.
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(listenerStarts, 1);
}

TEST_F(AppShellTest, FirstCheckFailingIsTreatedAsDeniedAndKeepsPolling) {
  replies = {Reply::Fails, Reply::Granted};
  makeShell();
  // The thrown first check counts as Denied, and the next poll, 1500 ms later, is granted.
  EXPECT_EQ(shell->permission(), AppShell::Permission::Denied);
  EXPECT_TRUE(shell->permissionScreen()->isVisible());
  timers.advance(1500);
  settle();
  EXPECT_EQ(shell->permission(), AppShell::Permission::Granted);
  EXPECT_EQ(listenerStarts, 1);
}

TEST_F(AppShellTest, AnswersAfterTheShellIsGoneAreIgnored) {
  replies = {Reply::Granted};
  makeShell();
  // The first shell is destroyed after its grant; the second is destroyed before its Denied answer
  // arrives. settle then delivers that answer to nothing, and no poll timer may remain from either
  // shell.
  shell.reset();
  replies = {Reply::Denied};
  window.resize(672, 378);
  shell = newShell();
  shell.reset();
  settle();
  EXPECT_EQ(timers.pending(), 0u) << "no poll after the shell is gone";
}

TEST_F(AppShellTest, ScaleFitsTheBoardAndCentresIt) {
  replies = {Reply::Granted};
  const struct {
    QSize window;
    double scale;
  } cases[] = {
      {{1344, 378}, 1}, {{672, 756}, 1}, {{336, 189}, 0.5}, {{740, 440}, 740.0 / 672}, {{100, 1000}, 100.0 / 672}};
  makeShell();
  for (const auto& c : cases) {
    shell->resize(c.window);
    EXPECT_DOUBLE_EQ(shell->scale(), c.scale) << c.window.width() << "x" << c.window.height();
    const QRectF shown = shell->board()->displayedRect();
    EXPECT_DOUBLE_EQ(shown.center().x(), c.window.width() / 2.0);
    EXPECT_DOUBLE_EQ(shown.center().y(), c.window.height() / 2.0);
    EXPECT_DOUBLE_EQ(shown.width(), 672 * c.scale);
    EXPECT_DOUBLE_EQ(shown.height(), 378 * c.scale);
  }
}

TEST_F(AppShellTest, ResizeShowsTheBorderUntilThreeHundredMillisecondsAfterTheLast) {
  replies = {Reply::Granted};
  makeShell();
  // makeShell's own resize to the starting size must not light the border.
  EXPECT_FALSE(shell->dragBorderShown()) << "the size taken at start is not a resize";
  shell->resize(800, 500);
  EXPECT_TRUE(shell->dragBorderShown());
  timers.advance(200);
  // The second resize at 200 ms restarts the 300 ms wait, so the border lasts until 500 ms: 299
  // more are not enough, 300 are.
  shell->resize(810, 500);
  timers.advance(299);
  EXPECT_TRUE(shell->dragBorderShown());
  timers.advance(1);
  EXPECT_FALSE(shell->dragBorderShown());
  // The grip is 16 px square, with 2 px between it and the window's bottom-right corner: 18 = 16 +
  // 2.
  EXPECT_EQ(shell->resizeGrip()->geometry(), QRect(810 - 18, 500 - 18, 16, 16));
}

TEST_F(AppShellTest, GripPressResizesFromBottomRightAndShowsBorderUntilReleaseOrTimeout) {
  replies = {Reply::Granted};
  makeShell();
  QWidget* grip = shell->resizeGrip();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), grip->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grip, &press);
  EXPECT_EQ(windowOps.calls, std::vector<std::string>{"resize bottom-right"});
  EXPECT_TRUE(shell->dragBorderShown());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), grip->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // The release goes to the board, not the grip, and still ends the resize.
  QCoreApplication::sendEvent(shell->board(), &release);
  EXPECT_FALSE(shell->dragBorderShown());

  // A press with no release ends after 5000 ms, not at the 300 ms of a plain resize.
  QCoreApplication::sendEvent(grip, &press);
  EXPECT_TRUE(shell->dragBorderShown());
  timers.advance(4999);
  EXPECT_TRUE(shell->dragBorderShown());
  timers.advance(1);
  EXPECT_FALSE(shell->dragBorderShown());
}

// Sends a mouse event of the left button to the board at the given point.
void sendToBoard(AppShell& shell, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, shell.board()->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(shell.board(), &event);
}

TEST_F(AppShellTest, BoardPressAndTravelMovesTheWindowAndShowsTheBorder) {
  replies = {Reply::Granted};
  makeShell();
  // Qt's start-drag distance is the threshold: a move of one pixel less is still a click.
  const int travel = QApplication::startDragDistance();
  sendToBoard(*shell, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(windowOps.calls.empty()) << "the press alone does not hand the pointer to the window manager";
  sendToBoard(*shell, QEvent::MouseMove, {5.0 + travel - 1, 5}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(windowOps.calls.empty()) << "less than the drag distance is still a click";
  sendToBoard(*shell, QEvent::MouseMove, {5.0 + travel, 5}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(windowOps.calls, std::vector<std::string>{"move"});
  EXPECT_TRUE(shell->dragBorderShown());
  // The window manager takes the focus for the drag and gives it back at its end.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&window, &deactivate);
  EXPECT_TRUE(shell->dragBorderShown()) << "the window system's drag is no loss of focus";
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&window, &activate);
  EXPECT_FALSE(shell->dragBorderShown()) << "the focus coming back ends the drag";
}

TEST_F(AppShellTest, ClicksWithoutTravelAndOtherButtonsNeverMoveOrResize) {
  replies = {Reply::Granted};
  makeShell();
  const int travel = QApplication::startDragDistance();
  // A click, then a move with no button held: the window stays where it is.
  sendToBoard(*shell, QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton, Qt::LeftButton);
  sendToBoard(*shell, QEvent::MouseButtonRelease, {40, 40}, Qt::LeftButton, Qt::NoButton);
  // No button is held here, so the move after the release starts nothing.
  sendToBoard(*shell, QEvent::MouseMove, {40.0 + 3 * travel, 40}, Qt::NoButton, Qt::NoButton);
  // The right and middle buttons dragged across the board.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    sendToBoard(*shell, QEvent::MouseButtonPress, {40, 40}, button, button);
    sendToBoard(*shell, QEvent::MouseMove, {40.0 + 3 * travel, 40}, Qt::NoButton, button);
    sendToBoard(*shell, QEvent::MouseButtonRelease, {40.0 + 3 * travel, 40}, button, Qt::NoButton);
  }
  QWidget* grip = shell->resizeGrip();
  QMouseEvent rightOnGrip(QEvent::MouseButtonPress, QPointF(8, 8), grip->mapToGlobal(QPointF(8, 8)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
  // A right press on the grip starts no resize either.
  QCoreApplication::sendEvent(grip, &rightOnGrip);
  EXPECT_TRUE(windowOps.calls.empty());
  EXPECT_FALSE(shell->dragBorderShown());
}

TEST_F(AppShellTest, TheWindowTakesThePointerOnTheBoardOutlineOrAllOverAPanel) {
  // At 672 x 378 the board is shown unscaled, so window points are board points.
  struct Probe {
    QPoint at;
    bool unflipped, flipped, statsOpen;
  };
  const Probe probes[] = {
      {{336, 189}, true, true, true},   // the middle of the board
      {{4, 4}, false, false, true},     // the empty top-left corner
      {{668, 4}, false, false, true},   // the empty top-right corner
      {{600, 60}, false, true, true},   // beside the back corner: empty unless flipped
      {{72, 60}, true, false, true},    // its mirror image
      {{662, 368}, true, true, true},   // the resize grip
      {{40, 360}, false, false, true},  // the empty bottom-left corner
  };
  replies = {Reply::Granted};
  makeShell();
  auto check = [&](const char* state, auto expected) {
    EXPECT_EQ(windowOps.inputRegion, shell->inputRegion()) << state;
    for (const Probe& p : probes)
      EXPECT_EQ(windowOps.inputRegion.contains(p.at), expected(p)) << state << " at " << p.at.x() << "," << p.at.y();
  };
  // Unflipped, the outline leaves the empty corners and the empty spot beside the back corner to
  // the windows below; flipping mirrors that spot from (72, 60) to (600, 60).
  check("unflipped", [](const Probe& p) { return p.unflipped; });
  emitEvent(messages::kTogglePerspective);
  check("flipped", [](const Probe& p) { return p.flipped; });
  emitEvent(messages::kToggleStats);
  // The open stats panel takes the pointer over the whole window.
  check("stats open", [](const Probe& p) { return p.statsOpen; });
  emitEvent(messages::kToggleStats);
  // Closing the panel returns the flipped outline, not the unflipped one.
  check("stats closed again", [](const Probe& p) { return p.flipped; });
  // Scaled to twice the size, the outline follows the displayed (still flipped) board.
  shell->resize(1344, 756);
  settle();
  // At twice the size the probes double: (600, 60) becomes (1200, 120), which the flipped board
  // takes, and its mirror (144, 120) stays empty.
  EXPECT_TRUE(windowOps.inputRegion.contains({672, 378}));
  EXPECT_TRUE(windowOps.inputRegion.contains({1200, 120}));
  EXPECT_FALSE(windowOps.inputRegion.contains({144, 120}));
}

TEST_F(AppShellTest, TheWindowIsToldWhatTheBoardDrawsAndWhereTheBoardIs) {
  replies = {Reply::Granted};
  makeShell();
  EXPECT_EQ(windowOps.boardSize, QSizeF(672, 378));
  // Unscaled: the board's back corner is at (176, 42), an empty plot's top 8 px above it. The
  // board's first frame is drawn from the frame loop's timer.
  EXPECT_TRUE(QTest::qWaitFor([&] { return windowOps.drawnRegion.contains({336, 189}); }, 5000));
  // The shell's own drawn region is what the window was told.
  EXPECT_EQ(windowOps.drawnRegion, shell->drawnRegion());
  // (176, 20) is above the back corner: the pointer is taken there, yet nothing is drawn.
  EXPECT_TRUE(windowOps.inputRegion.contains({176, 20}));
  EXPECT_FALSE(windowOps.drawnRegion.contains({176, 20}));
  // The grip's lower right dot is drawn, its empty corner is not.
  const QPoint grip(672 - 16 - 2, 378 - 16 - 2);
  // The grip's top-left is at (654, 360): 12 px in is its drawn dot, 1 px in its empty corner.
  EXPECT_TRUE(windowOps.drawnRegion.contains(grip + QPoint(12, 12)));
  EXPECT_FALSE(windowOps.drawnRegion.contains(grip + QPoint(1, 1)));
  emitEvent(messages::kToggleStats);
  // With the panel open, the whole window is drawn.
  EXPECT_EQ(windowOps.drawnRegion, QRegion(0, 0, 672, 378));
  emitEvent(messages::kToggleStats);
  EXPECT_FALSE(windowOps.drawnRegion.contains({176, 20}));
}

TEST_F(AppShellTest, ThePermissionScreenTakesThePointerAllOver) {
  replies = {Reply::Denied};
  makeShell();
  ASSERT_EQ(shell->permission(), AppShell::Permission::Denied);
  // Denied shows the permission screen, which takes the pointer over the whole window rather than
  // the board outline.
  EXPECT_EQ(windowOps.inputRegion, QRegion(0, 0, 672, 378));
}

TEST_F(AppShellTest, LosingFocusOutsideADragHidesTheBorder) {
  replies = {Reply::Granted};
  makeShell();
  shell->resize(700, 400);
  // A resize lights the border even with no drag going on.
  ASSERT_TRUE(shell->dragBorderShown());
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&window, &deactivate);
  EXPECT_FALSE(shell->dragBorderShown());
  // An activation with no drag going on leaves a later border alone.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&window, &activate);
  shell->resize(710, 400);
  // This activation comes with no drag going on, so the border from the resize just before stays
  // lit.
  QCoreApplication::sendEvent(&window, &activate);
  EXPECT_TRUE(shell->dragBorderShown());
}

TEST_F(AppShellTest, TogglesFlipTheirStateInEveryPermissionState) {
  replies = {Reply::Denied, Reply::Granted};
  makeShell();
  // Toggled while Denied: the state changes at once, though the panel stays hidden behind the
  // permission screen.
  emitEvent(messages::kToggleStats);
  EXPECT_TRUE(shell->statsOpen());
  ASSERT_NE(shell->statsPanel(), nullptr);
  EXPECT_FALSE(shell->statsPanel()->isVisible()) << "the permission screen shows alone";
  // The second reply, Granted, arrives at the first poll, 1500 ms later.
  timers.advance(1500);
  settle();
  EXPECT_TRUE(shell->statsOpen()) << "the panel opened before the grant stays open";
  EXPECT_TRUE(shell->statsPanel()->isVisible());

  emitEvent(messages::kToggleHeatmap);
  EXPECT_EQ(shell->viewMode(), ViewMode::Heatmap);
  EXPECT_EQ(shell->board()->farm().viewMode(), ViewMode::Heatmap);
  emitEvent(messages::kToggleHeatmap);
  EXPECT_EQ(shell->viewMode(), ViewMode::Farm);

  emitEvent(messages::kTogglePerspective);
  EXPECT_TRUE(shell->flipX());
  EXPECT_TRUE(shell->board()->farm().flipX());
  emitEvent(messages::kToggleStats);
  EXPECT_FALSE(shell->statsOpen());
}

TEST_F(AppShellTest, KeyLabelsFromTheHostReachTheBoard) {
  replies = {Reply::Granted};
  makeShell();
  EXPECT_TRUE(shell->board()->keyLabels().empty()) << "the board layout's own labels until the host says";
  bridge.emit(messages::kKeyLabels, {{"labels", {{"KeyA", "Q"}, {"MetaLeft", "Super"}}}});
  settle();
  // The labels arrive as a payload, read by keyLabelsFromPayload, and reach the board unchanged.
  EXPECT_EQ(shell->board()->keyLabels(), (KeyLabelTexts{{"KeyA", "Q"}, {"MetaLeft", "Super"}}));
  // A later layout replaces the texts whole.
  bridge.emit(messages::kKeyLabels, {{"labels", {{"KeyY", "Z"}}}});
  settle();
  EXPECT_EQ(shell->board()->keyLabels(), (KeyLabelTexts{{"KeyY", "Z"}}));
}

// Picks `path` in the open export dialog and confirms it, as the user would.
void chooseInExportDialog(QWidget& window, const std::filesystem::path& path) {
  auto* dialog = window.findChild<QFileDialog*>();
  // ASSERT_* in a void helper only returns from the helper; the calling test goes on after a
  // failure.
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // Typed into the name field, as the user would: a whole path is taken there too.
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path.string()));
  // The static cast is meant to call QFileDialog's accept override through the QDialog base.
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, the Save button's
  // The dialog deletes itself once closed; let that happen.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // The dialog's deferred deletions are sent explicitly, so a later findChildren no longer finds
  // the closed dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The export dialog starts in the user's documents, else the home folder: one of the test's.
struct TemporaryHome {
  // temp is declared first, so its folder exists before HOME is pointed at it. The destructor body
  // restores HOME before temp removes the folder.
  TemporaryHome() : saved(qgetenv("HOME")) { qputenv("HOME", QByteArray::fromStdString(temp.path().string())); }
  ~TemporaryHome() { qputenv("HOME", saved); }
  testing::TempFolder temp;
  QByteArray saved;
};

TEST_F(AppShellTest, ExportFromTheMenuWritesTheLatestFiguresWithTheLayoutsLabels) {
  TemporaryHome home;
  const testing::TempFolder& temp = home.temp;
  replies = {Reply::Granted};
  makeShell();
  // No settle here: the emitEvent calls below deliver these labels as well.
  bridge.emit(messages::kKeyLabels, {{"labels", {{"KeyA", "Q"}}}});
  emitEvent(messages::kExportStats);
  emitEvent(messages::kExportStats);
  EXPECT_EQ(window.findChildren<QFileDialog*>().size(), 1) << "asking again brings the open dialog forward";
  // Counted while the dialog is open: the export holds what the farm holds when the file is chosen.
  shell->model().applyKeyPress("KeyA");
  shell->model().applyKeyPress("KeyA");
  // The two key presses between opening and choosing are in the file, so the figures are taken
  // when the file is chosen, not when the dialog opens.
  chooseInExportDialog(window, temp.path() / "farm.json");
  EXPECT_TRUE(window.findChildren<QFileDialog*>().empty());

  const auto exported = nlohmann::json::parse(testing::readText(temp.path() / "farm.json"));
  EXPECT_EQ(exported.at("version"), 1);
  EXPECT_EQ(exported.at("totals").at("keyPresses"), 2);
  // Index 30 of "keys" is the entry for KeyA, carrying the host's label "Q" and both presses.
  EXPECT_EQ(exported.at("keys").at(30), (nlohmann::json{{"id", "KeyA"}, {"label", "Q"}, {"keyPresses", 2}}));
  // A successful export shows no message box.
  EXPECT_TRUE(window.findChildren<QMessageBox*>().empty());
}

TEST_F(AppShellTest, ExportButtonOfTheStatsPanelOpensTheDialogAndAFailureIsSaid) {
  TemporaryHome home;
  replies = {Reply::Granted};
  makeShell();
  emitEvent(messages::kToggleStats);
  QPushButton* button = nullptr;
  for (auto* candidate : shell->statsPanel()->findChildren<QPushButton*>()) {
    // The button is found by its text, ellipsis included.
    if (candidate->text() == QString::fromUtf8("Export\u2026")) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  button->click();
  settle();
  chooseInExportDialog(window, home.temp.path() / "farm.txt");
  const auto boxes = window.findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  // A name ending neither in .csv nor .json is refused with a message, and nothing is written.
  EXPECT_TRUE(boxes.front()->text().contains(QStringLiteral("should end in .csv or .json")))
      << boxes.front()->text().toStdString();
  EXPECT_FALSE(std::filesystem::exists(home.temp.path() / "farm.txt"));
  EXPECT_TRUE(shell->statsOpen()) << "the panel stays open";
  // Closed so the box does not stay open after the test.
  boxes.front()->close();
}

TEST(KeyLabelsPayload, KeepsTextLabelsAndNothingElse) {
  struct Case {
    const char* payload;
    KeyLabelTexts labels;
  };
  for (const Case& c : {
           // Only string values are kept: the number and the null are dropped, and labels that are
           // not an object, a missing "labels" or a null payload all give no labels.
           Case{R"({"labels": {"KeyA": "Q", "Function": "Menu"}})", {{"KeyA", "Q"}, {"Function", "Menu"}}},
           Case{R"({"labels": {"KeyA": 7, "KeyB": "B", "KeyC": null}})", {{"KeyB", "B"}}},
           Case{R"({"labels": ["KeyA"]})", {}},
           Case{R"({"other": {}})", {}},
           Case{R"(null)", {}},
       }) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(messages::keyLabelsFromPayload(nlohmann::json::parse(c.payload)), c.labels);
  }
}

TEST_F(AppShellTest, StackingOrderBoardGripPanelBorder) {
  replies = {Reply::Granted};
  makeShell();
  emitEvent(messages::kToggleStats);
  shell->resize(700, 400);
  const QObjectList& children = shell->children();
  auto index = [&](QObject* o) { return children.indexOf(o); };
  // children() lists siblings from bottom to top of the stacking order, so a lower index is
  // further down.
  EXPECT_LT(index(shell->board()), index(shell->resizeGrip()));
  EXPECT_LT(index(shell->resizeGrip()), index(shell->statsPanel()));
  // A point near the corner, where the board's outline is empty, is still covered by the open
  // panel.
  QWidget* top = shell->childAt(2, 2);
  EXPECT_NE(top, shell->board()) << "the panel's backdrop covers the board";
}

}  // namespace
}  // namespace growdeck
