// Stepping aside for full-screen windows: which full screens cover the board's monitor, what
// the board does as verdicts come and the user shows or hides it, and the host carrying it out.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "host/full_screen.h"
#include "host/host_app.h"
#include "host/settings_window.h"
#include "host/step_aside.h"
#include "host/tray.h"
#include "host/window_toggles.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "test_support.h"
#include "tests/host/private_bus.h"

namespace growdeck {
namespace {

const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1280, 1024);

struct CoverCase {
  const char* name;
  ActiveWindow active;
  bool activeIsBoard;
  QRect board;
  std::vector<QRect> monitors;
  bool covers;
};

class Covers : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Covers, OnlyAFullScreenOnTheBoardsMonitorCovers) {
  const CoverCase& c = GetParam();
  EXPECT_EQ(coversBoardsMonitor(c.active, c.activeIsBoard, c.board, c.monitors), c.covers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Covers,
    ::testing::Values(
        CoverCase{"FullScreenOnTheBoardsMonitor", {7, kLeft, true}, false, {100, 100, 740, 440}, {kLeft, kRight}, true},
        CoverCase{
            "FullScreenOnTheOtherMonitor", {7, kRight, true}, false, {100, 100, 740, 440}, {kLeft, kRight}, false},
        CoverCase{"BoardOnTheRightMonitor", {7, kRight, true}, false, {2000, 300, 740, 440}, {kLeft, kRight}, true},
        // Most of the board lies on the right monitor, its corner on the left one.
        CoverCase{"BoardAcrossTheEdgeGoesWithMostOfIt",
                  {7, kLeft, true},
                  false,
                  {1800, 300, 740, 440},
                  {kLeft, kRight},
                  false},
        CoverCase{"NotFullScreen", {7, kLeft, false}, false, {100, 100, 740, 440}, {kLeft, kRight}, false},
        CoverCase{"NoActiveWindow", {0, kLeft, true}, false, {100, 100, 740, 440}, {kLeft, kRight}, false},
        CoverCase{"TheBoardItself", {7, kLeft, true}, true, {100, 100, 740, 440}, {kLeft, kRight}, false},
        // Still at its old place, the window goes full screen where its centre is.
        CoverCase{"OnTheWayToFullScreenAtItsCentre",
                  {7, {1700, 200, 400, 300}, true},
                  false,
                  {100, 100, 740, 440},
                  {kLeft, kRight},
                  true},
        CoverCase{"OneFullScreenAcrossBothMonitors",
                  {7, {0, 0, 3200, 1080}, true},
                  false,
                  {2000, 300, 740, 440},
                  {kLeft, kRight},
                  true},
        CoverCase{"NoMonitorsKnownIsOneScreen", {7, kRight, true}, false, {100, 100, 740, 440}, {}, true}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return info.param.name; });

using A = StepAside::Action;

TEST(StepAside, HidesOnceAndShowsWhenTheFullScreenEnds) {
  StepAside aside;
  EXPECT_EQ(aside.verdict(false, 3, true), A::Keep);
  EXPECT_EQ(aside.verdict(true, 7, true), A::Hide);
  // The window's other changes (its place, other states) say the same again.
  EXPECT_EQ(aside.verdict(true, 7, false), A::Keep);
  // Another full-screen window becoming active keeps the board hidden.
  EXPECT_EQ(aside.verdict(true, 8, false), A::Keep);
  EXPECT_EQ(aside.verdict(false, 8, false), A::Show);
  EXPECT_EQ(aside.verdict(false, 3, true), A::Keep);
}

TEST(StepAside, TheUsersShowingWinsUntilTheNextChange) {
  StepAside aside;
  ASSERT_EQ(aside.verdict(true, 7, true), A::Hide);
  aside.userToggled();  // shown over the full screen
  EXPECT_EQ(aside.verdict(true, 7, true), A::Keep);
  // The full screen active again after the board had the focus: a change, so it steps aside.
  EXPECT_EQ(aside.verdict(false, 9, true), A::Keep);
  EXPECT_EQ(aside.verdict(true, 7, true), A::Hide);
}

TEST(StepAside, ABoardTheUserHidLeftHiddenAfterwards) {
  StepAside aside;
  EXPECT_EQ(aside.verdict(true, 7, false), A::Keep);
  EXPECT_EQ(aside.verdict(false, 7, false), A::Keep);
  // Hidden for the full screen, then shown and hidden again by the user: the user's wins.
  ASSERT_EQ(aside.verdict(true, 7, true), A::Hide);
  aside.userToggled();
  aside.userToggled();
  EXPECT_EQ(aside.verdict(false, 7, false), A::Keep);
}

TEST(StepAside, TurnedOffItGivesBackWhatItHid) {
  StepAside aside;
  ASSERT_EQ(aside.verdict(true, 7, true), A::Hide);
  EXPECT_EQ(aside.turnOff(), A::Show);
  EXPECT_EQ(aside.turnOff(), A::Keep);
  // Turned on again, the same window counts as new.
  EXPECT_EQ(aside.verdict(true, 7, true), A::Hide);
}

// The host with a real window, the active window set as the watch would set it.
class FullScreenHost : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    test::drainEvents();
    app.window = &window;
    app.settings = std::make_unique<QSettings>(folder.path() + "/growdeck.conf", QSettings::IniFormat);
    ASSERT_FALSE(setup_tray(app).has_value());
  }

  void activate(bool fullScreen, unsigned long id = 7) {
    app.activeWindow = {id, QGuiApplication::primaryScreen()->geometry(), fullScreen};
    reconsider_full_screen(app);
    test::drainEvents();
  }

  QTemporaryDir folder;
  MessageBridge bridge;
  MainWindow window;
  HostApp app{bridge};
};

TEST_F(FullScreenHost, TheBoardStepsAsideAndComesBackWithTheMenuFollowing) {
  EXPECT_TRUE(hides_for_full_screen(app)) << "on unless turned off";
  activate(true);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(app.trayItems.show->text(), "Show Window");
  activate(false);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(app.state.windowVisible.load());
  EXPECT_EQ(app.trayItems.show->text(), "Hide Window");
}

TEST_F(FullScreenHost, TheShortcutWinsAndTheBoardStaysWhereTheUserPutIt) {
  activate(true);
  ASSERT_FALSE(window.isVisible());
  toggle_window(app);
  test::drainEvents();
  activate(true);
  EXPECT_TRUE(window.isVisible()) << "the same full screen again is no change";
  toggle_window(app);
  test::drainEvents();
  activate(false);
  EXPECT_FALSE(window.isVisible()) << "hidden by the user, not for the full screen";
}

TEST_F(FullScreenHost, TurnedOffTheBoardComesBackAndStaysAndTheSettingIsKept) {
  activate(true);
  ASSERT_FALSE(window.isVisible());
  set_hides_for_full_screen(app, false);
  test::drainEvents();
  EXPECT_TRUE(window.isVisible());
  activate(true, 8);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(QSettings(folder.path() + "/growdeck.conf", QSettings::IniFormat).value(kHideForFullScreenKey).toBool());
  set_hides_for_full_screen(app, true);
  test::drainEvents();
  EXPECT_FALSE(window.isVisible()) << "turned on, the full screen still active is looked at again";
}

// Settings: the box keeps the setting on X11; on Wayland it is greyed and says why.
TEST_F(FullScreenHost, SettingsHoldTheBoxAndSayWhenItCannotWork) {
  for (const bool wayland : {false, true}) {
    SCOPED_TRACE(wayland ? "Wayland" : "X11");
    test::ScopedEnv display("WAYLAND_DISPLAY", "");
    test::ScopedEnv type("XDG_SESSION_TYPE", wayland ? "wayland" : "x11");
    SettingsWindow settings(app);
    auto* box = settings.findChild<QCheckBox*>("hide-for-full-screen");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString(kHideForFullScreenLabel));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->isEnabled(), !wayland);
    auto* note = settings.findChild<QLabel*>("hide-for-full-screen-note");
    EXPECT_EQ(note != nullptr, wayland);
    if (note) {
      EXPECT_EQ(note->text(), QString(kHideForFullScreenOnWayland));
    }
    if (wayland) continue;
    box->click();
    EXPECT_FALSE(hides_for_full_screen(app));
    box->click();
    EXPECT_TRUE(hides_for_full_screen(app));
  }
}

}  // namespace
}  // namespace growdeck
