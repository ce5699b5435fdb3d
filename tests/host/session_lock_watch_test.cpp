// The lock screen followed over D-Bus, against fake screen savers and a fake logind on buses of
// the test's own; and what the host does while the session is locked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>

#include "host/host_app.h"
#include "host/session_lock_watch.h"
#include "host/tray.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "test_support.h"
#include "tests/host/fake_lockers.h"
#include "tests/host/private_bus.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;
using test::FakeLogind;
using test::FakeScreenSaver;
using test::PrivateBus;
using test::ScopedEnv;

// Two private buses, one handed to the watch as the session bus and one as the system bus, so the
// fakes on each never meet the machine's own.
class SessionLockWatchTest : public ::testing::Test {
 protected:
  // The watch is destroyed first, while the connections it was given are still open, and only then
  // are the named connections dropped.
  void TearDown() override {
    watch_.reset();
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  }

  // Each connection needs a name of its own, because connectToBus with a name already in use hands
  // back that existing connection; the static serial keeps names unique across every test, e.g.
  // lock-watch-test-1 and lock-watch-test-2 for the first watch.
  QDBusConnection connect(const QString& address) {
    names_.push_back(QStringLiteral("lock-watch-test-%1").arg(++serial_));
    return QDBusConnection::connectToBus(address, names_.back());
  }

  // Every lock state the watch reports is appended to changes, so changes is the sequence of
  // reports in order.
  void startWatch() {
    watch_ = std::make_unique<SessionLockWatch>(connect(sessionBus.address()), connect(systemBus.address()),
                                                [this](bool locked) { changes.push_back(locked); });
  }

  // Nothing more is said for a while.
  void expectQuiet(const std::vector<bool>& expected) {
    // Spinning the event loop, not sleeping, lets queued D-Bus messages be handled; a report later
    // than 300 ms would go unseen.
    test::spinFor(300ms);
    EXPECT_EQ(changes, expected);
  }

  PrivateBus sessionBus;
  PrivateBus systemBus;
  std::vector<bool> changes;

 private:
  static inline int serial_ = 0;
  std::vector<QString> names_;
  std::unique_ptr<SessionLockWatch> watch_;
};

struct ScreenSaverCase {
  const char* name;
  QString service;
  QString path;
};

class ScreenSavers : public SessionLockWatchTest, public ::testing::WithParamInterface<ScreenSaverCase> {};

// The saver starts active, so the one question at start yields a first report of true; each later
// setActive flips the state and adds one report.
TEST_P(ScreenSavers, AnActiveOneIsAskedAtStartAndFollowedThroughItsSignals) {
  FakeScreenSaver saver(sessionBus.address(), GetParam().service, GetParam().path, true);
  ASSERT_TRUE(saver.registered);
  startWatch();
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
  EXPECT_EQ(saver.questions, 1);
  saver.setActive(false);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 2; }));
  saver.setActive(true);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 3; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

// With no saver nothing is reported; an active one that appears is asked and locks, and when it
// leaves the bus the lock it held is reported gone.
TEST_P(ScreenSavers, OneThatComesLaterIsAskedAndOneThatLeavesNoLongerLocks) {
  startWatch();
  expectQuiet({});
  auto saver = std::make_unique<FakeScreenSaver>(sessionBus.address(), GetParam().service, GetParam().path, true);
  ASSERT_TRUE(saver->registered);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
  saver.reset();
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 2; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenSavers,
                         ::testing::Values(ScreenSaverCase{"Freedesktop", kFreedesktopScreenSaverService,
                                                           kFreedesktopScreenSaverPath},
                                           ScreenSaverCase{"Gnome", kGnomeScreenSaverService, kGnomeScreenSaverPath}),
                         [](const ::testing::TestParamInfo<ScreenSaverCase>& info) { return info.param.name; });

// Logind is asked for the session named by XDG_SESSION_ID and then for its properties; an unlocked
// session at start is no change, so nothing is reported.
TEST_F(SessionLockWatchTest, LogindsLockedHintOfTheSessionTheEnvironmentNames) {
  ScopedEnv session("XDG_SESSION_ID", "1");
  FakeLogind logind(systemBus.address());
  ASSERT_TRUE(logind.registered);
  startWatch();
  ASSERT_TRUE(test::spinUntil([&] { return logind.calls.size() == 2; }));
  EXPECT_EQ(logind.calls, (std::vector<QString>{"GetSession 1", "Get org.freedesktop.login1.Session"}));
  expectQuiet({});
  logind.setLocked(true);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
  // A change told without its value is read anew.
  logind.setLocked(false, false);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 2; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  // The last call is the property read, so the change without a value was followed by a fresh Get.
  EXPECT_EQ(logind.calls.back(), "Get org.freedesktop.login1.Session");
}

// An empty XDG_SESSION_ID makes the watch look the session up by this process's id, and the lock
// read at start is reported.
TEST_F(SessionLockWatchTest, WithoutASessionIdTheSessionOfThisProcessAndItsLockAtStart) {
  ScopedEnv session("XDG_SESSION_ID", "");
  FakeLogind logind(systemBus.address(), true);
  startWatch();
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
  EXPECT_TRUE(changes[0]);
  EXPECT_EQ(logind.calls.front(), QStringLiteral("GetSessionByPID %1").arg(::getpid()));
}

// Session 7 is one the fake logind does not know, so after the lookup no change of its lock
// reaches the watch.
TEST_F(SessionLockWatchTest, ASessionLogindDoesNotKnowIsNotFollowed) {
  ScopedEnv session("XDG_SESSION_ID", "7");
  FakeLogind logind(systemBus.address(), true);
  startWatch();
  ASSERT_TRUE(test::spinUntil([&] { return !logind.calls.empty(); }));
  logind.setLocked(true);
  expectQuiet({});
}

// Trace: the saver locks and true is reported; logind locking too changes nothing; the saver
// unlocking leaves logind's lock, so still nothing; only logind unlocking reports false.
TEST_F(SessionLockWatchTest, LockedWhileEitherBusSaysSo) {
  ScopedEnv session("XDG_SESSION_ID", "1");
  FakeLogind logind(systemBus.address());
  FakeScreenSaver saver(sessionBus.address(), kFreedesktopScreenSaverService, kFreedesktopScreenSaverPath);
  startWatch();
  ASSERT_TRUE(test::spinUntil([&] { return saver.questions == 1 && logind.calls.size() == 2; }));
  saver.setActive(true);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
  logind.setLocked(true);
  expectQuiet({true});
  saver.setActive(false);
  expectQuiet({true});
  logind.setLocked(false);
  ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 2; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// Both connections point at sockets that do not exist, so no reporter is ever heard and the watch
// stays unlocked.
TEST_F(SessionLockWatchTest, NoBusAtAllIsNeverLocked) {
  SessionLockWatch watch(connect(sessionBus.missingSocket()), connect(systemBus.missingSocket()),
                         [this](bool locked) { changes.push_back(locked); });
  expectQuiet({});
  EXPECT_FALSE(watch.locked());
}

// The host: no key counted while locked, the window saying why, the user's pause left alone.
TEST(SessionLock, LockDropsCountingAndTheNoteOutlastsTheUnlockForAMoment) {
  MessageBridge bridge;
  MainWindow window;
  window.show();
  HostApp app(bridge);
  app.window = &window;
  // An empty result means the tray was set up.
  ASSERT_FALSE(setup_tray(app).has_value());
  const QString pauseText = app.trayItems.pause->text();

  // The lock stops counting through sessionLocked alone: countingPaused and the pause item's label
  // stay as the user left them.
  apply_session_lock(app, true);
  EXPECT_TRUE(app.sessionLocked->load());
  EXPECT_EQ(window.notes().text(kLockedNoteId), QString(kLockedNote));
  EXPECT_FALSE(app.countingPaused->load());
  EXPECT_EQ(app.trayItems.pause->text(), pauseText);

  // The unlock clears the lock at once, but the note stays a while longer.
  apply_session_lock(app, false);
  EXPECT_FALSE(app.sessionLocked->load());
  EXPECT_TRUE(window.notes().shows(kLockedNoteId));
  // Locked again before the note went: it stays for as long as the lock.
  test::spinFor(std::chrono::milliseconds(kLockedNoteAfterUnlockMs / 2));
  // With T as kLockedNoteAfterUnlockMs: unlocked at 0, locked again at T/2, checked at T+500, past
  // the time the first unlock would have let the note go, and the note is still there.
  apply_session_lock(app, true);
  test::spinFor(std::chrono::milliseconds(kLockedNoteAfterUnlockMs / 2 + 500));
  EXPECT_TRUE(window.notes().shows(kLockedNoteId));
  apply_session_lock(app, false);
  // The last unlock lets the note go within T plus some slack.
  EXPECT_TRUE(test::spinUntil([&] { return !window.notes().shows(kLockedNoteId); },
                              std::chrono::milliseconds(kLockedNoteAfterUnlockMs + 2000)));
}

// A pause the user chose is not undone when a lock ends: counting stays paused and the menu still
// offers to resume.
TEST(SessionLock, TheUsersPauseOutlastsTheLock) {
  MessageBridge bridge;
  HostApp app(bridge);
  ASSERT_FALSE(setup_tray(app).has_value());
  handle_tray_menu_event(app, "pause");
  apply_session_lock(app, true);
  apply_session_lock(app, false);
  EXPECT_TRUE(app.countingPaused->load());
  EXPECT_EQ(app.trayItems.pause->text(), QString(kResumeCountingLabel));
}

}  // namespace
}  // namespace growdeck
