/*
 * Tests the permission screen shown while keyboard access is missing, together with the free
 * functions behind its hint pulse and texts. Pure checks cover the pulse curve and the hint's
 * contrast. A fixture builds the application, a bridge whose accessibility-request handler counts
 * calls, a window double that counts moves and maximize toggles, and a shown screen. The widget
 * tests cover button clicks, hover and press blending, the pulse animation starting and stopping
 * with visibility, background dragging against the card, and the per-backend texts and the shown
 * host answer.
 */
#include "ui/permission_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "shell/window_operations.h"
#include "stats_test_support.h"

namespace growdeck {
namespace {

// Counts the window gestures the screen asks for, so tests can tell a background drag or double
// click from one on the card; resizing is ignored.
class RecordingWindow : public WindowOperations {
 public:
  void startMoving() override { ++moves; }
  void startResizing(Qt::Edges) override {}
  void toggleMaximized() override { ++maximizeToggles; }
  int moves = 0, maximizeToggles = 0;
};

// What a window system delivers for a double click: a click, then the second press as a double
// click, then its release.
void doubleClick(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

TEST(HintPulse, RisesToFullHalfwayAndFallsBackEveryTwoSeconds) {
  struct Case {
    double phaseMs, opacity;
  };
  // One period is 2000 ms: 0.5 at 0, full at 1000, back to 0.5 at 2000; 3000 and 4000 show it
  // repeats, and 0.75 at 500 and 1500 shows each half is symmetric.
  for (const Case& c :
       std::vector<Case>{{0, 0.5}, {500, 0.75}, {1000, 1.0}, {1500, 0.75}, {2000, 0.5}, {3000, 1.0}, {4000, 0.5}}) {
    EXPECT_NEAR(hintPulseOpacity(c.phaseMs), c.opacity, 1e-3) << c.phaseMs;
  }
  // Eased: slow at the ends, fast in the middle of each half.
  EXPECT_LT(hintPulseOpacity(100) - 0.5, 0.05);
  // A linear rise from 0.5 to 1.0 over 1000 ms gives exactly 0.05 in the first 100 ms and 0.1
  // between 400 and 600 ms, so these two strict bounds rule a straight line out.
  EXPECT_GT(hintPulseOpacity(600) - hintPulseOpacity(400), 0.1);
  // Sampling every 37 ms over one period keeps the opacity within 0.5 to 1.0, with a tiny margin
  // for rounding.
  for (double t = 0; t < 2000; t += 37) {
    EXPECT_GE(hintPulseOpacity(t), 0.5 - 1e-9);
    EXPECT_LE(hintPulseOpacity(t), 1.0 + 1e-9);
  }
}

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b) {
  // Each sRGB channel is linearised (below 0.04045 divided by 12.92, otherwise raised to 2.4) and
  // the three are weighted into relative luminance.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter luminance goes on top, so the ratio is never below 1; black against white gives
  // 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Mixes each channel of top over below by alpha and returns an opaque colour: alpha 1 gives top,
// alpha 0 gives below.
QColor over(const QColor& top, double alpha, const QColor& below) {
  return QColor::fromRgbF(static_cast<float>(top.redF() * alpha + below.redF() * (1 - alpha)),
                          static_cast<float>(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                          static_cast<float>(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

// The waiting hint is small text: at the dimmest of its pulse, over the screen's background on
// any desktop (the background lets a little of it through), it keeps a ratio of 4.5 to 1.
TEST(PermissionHint, ReadsAtTheDimmestOfItsPulseOverAnyDesktop) {
  double dimmest = 1;
  // The dimmest opacity is found by sampling every 10 ms across one pulse period.
  for (double t = 0; t < kHintPulseMs; t += 10) dimmest = std::min(dimmest, hintPulseOpacity(t));
  for (const QColor desktop : {QColor(Qt::black), QColor(Qt::white), QColor("#3a6ea5")}) {
    // The screen background is first composited over the desktop at its own alpha, then the hint
    // at its dimmest over that result.
    const QColor background = over(kScreenBackground, kScreenBackground.alphaF(), desktop);
    const QColor hint = over(kHintColour, dimmest, background);
    EXPECT_GE(contrastRatio(hint, background), 4.5) << desktop.name().toStdString();
  }
}

class PermissionScreenTest : public testing::Test {
 protected:
  PermissionScreenTest() {
    // The handler only counts calls and answers with empty JSON.
    bridge.registerCommand(messages::kRequestAccessibility, [this](const nlohmann::json&) {
      ++requests;
      return nlohmann::json();
    });
    // Sizing, showing and processing events first gives tests a laid-out, visible screen to click.
    screen.resize(672, 420);
    screen.show();
    QApplication::processEvents();
  }

  // Members are built in declaration order, so this one runs ensureApplication before the bridge,
  // window and widgets below exist.
  struct AppFirst {
    AppFirst() { ensureApplication(); }
  } appFirst;
  MessageBridge bridge;
  RecordingWindow window;
  int requests = 0;
  // Declared last so the bridge and window it is given are built before it and destroyed after it.
  PermissionScreen screen{bridge, window, KeyBackend::X11};
};

TEST_F(PermissionScreenTest, EveryClickOnTheButtonAsksForTheSettingsAgain) {
  ASSERT_EQ(screen.button()->text(), QStringLiteral("Open System Settings"));
  QTest::mouseClick(screen.button(), Qt::LeftButton);
  QTest::mouseClick(screen.button(), Qt::LeftButton);
  // Answers and handlers run from the event loop, after invoke has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 2; }, 2000));
  // Clicking the button must not be taken as a drag of the window.
  EXPECT_EQ(window.moves, 0);
}

TEST_F(PermissionScreenTest, ShowsTheTextsOfTheCard) {
  QStringList texts;
  for (const QLabel* label : screen.findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Keyboard Access")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Waiting for permission\u2026")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("\u2328\uFE0F")));
  const QString sentence = texts.filter(QStringLiteral("Accessibility")).value(0);
  EXPECT_TRUE(sentence.contains(QStringLiteral("Growdeck needs <b")));
  EXPECT_TRUE(sentence.contains(QStringLiteral(" permission to detect keystrokes and grow your farm.")));
  // The card may be at most 440 px wide, a 360 px body plus 40 px on each side.
  EXPECT_LE(screen.card()->width(), 360 + 2 * 40);
  // The screenshot is written to the working directory, and the test fails if it cannot be saved.
  EXPECT_TRUE(screen.grab().toImage().save(QDir::current().filePath(QStringLiteral("permission_screen.png"))));
}

TEST_F(PermissionScreenTest, ButtonBlendsToHoverAndPressedColours) {
  PermissionButton* button = screen.button();
  EXPECT_EQ(button->currentBackground(), PermissionButton::kNormal);
  QEnterEvent enter(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->targetBackground(), PermissionButton::kHover);
  // The change is a blend, not a jump.
  EXPECT_NE(button->currentBackground(), PermissionButton::kHover);
  EXPECT_TRUE(QTest::qWaitFor([&] { return button->currentBackground() == PermissionButton::kHover; }, 2000));

  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_EQ(button->targetBackground(), PermissionButton::kPressed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return button->currentBackground() == PermissionButton::kPressed; }, 2000));
  QTest::mouseRelease(button, Qt::LeftButton);
  // Releasing with the cursor still over the button returns the target to hover, not normal.
  EXPECT_EQ(button->targetBackground(), PermissionButton::kHover);
}

TEST_F(PermissionScreenTest, HintKeepsPulsing) {
  const double start = screen.hintOpacity();
  // Within three seconds the opacity must move by more than 0.1 from where it started.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(screen.hintOpacity() - start) > 0.1; }, 3000));
  EXPECT_GE(screen.hintOpacity(), 0.5 - 1e-9);
  EXPECT_LE(screen.hintOpacity(), 1.0 + 1e-9);
}

// The pulse is an animation that wakes the program every display frame; once the screen is
// hidden (the permission granted, or the window hidden) it must not run on.
TEST_F(PermissionScreenTest, HintPulsesOnlyWhileTheScreenIsShown) {
  const auto* pulse = screen.findChild<QVariantAnimation*>(QStringLiteral("hint-pulse"));
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);
  screen.hide();
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Stopped);
  screen.show();
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);

  // Hidden with the window it lies in, as the window's shortcut hides it.
  QWidget window;
  // The local QWidget hides the fixture's member of the same name, so this->window picks the
  // RecordingWindow; &window makes the screen its child.
  PermissionScreen inWindow{bridge, this->window, KeyBackend::X11, &window};
  const auto* innerPulse = inWindow.findChild<QVariantAnimation*>(QStringLiteral("hint-pulse"));
  ASSERT_NE(innerPulse, nullptr);
  // A screen inside a window that was never shown must not run its pulse.
  EXPECT_EQ(innerPulse->state(), QAbstractAnimation::Stopped) << "never shown";
  window.show();
  EXPECT_EQ(innerPulse->state(), QAbstractAnimation::Running);
  window.hide();
  EXPECT_EQ(innerPulse->state(), QAbstractAnimation::Stopped);
}

TEST_F(PermissionScreenTest, BackgroundMovesAndDoubleClickTogglesMaximisedButTheCardDoesNeither) {
  const QPoint corner(8, 8);
  QTest::mousePress(&screen, Qt::LeftButton, {}, corner);
  QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(40, 0)),
                   screen.mapToGlobal(QPointF(corner + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&screen, &move);
  QTest::mouseRelease(&screen, Qt::LeftButton, {}, corner + QPoint(40, 0));
  // Pressing at (8, 8) on the background and moving 40 px with the button held starts exactly one
  // window move.
  EXPECT_EQ(window.moves, 1);
  EXPECT_EQ(window.maximizeToggles, 0);

  // A double click on the background toggles maximised once and starts no extra move.
  doubleClick(&screen, corner);
  EXPECT_EQ(window.maximizeToggles, 1);
  EXPECT_EQ(window.moves, 1);

  doubleClick(screen.card(), QPoint(5, 5));
  QTest::mousePress(screen.card(), Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent cardMove(QEvent::MouseMove, QPointF(45, 5), screen.card()->mapToGlobal(QPointF(45, 5)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(screen.card(), &cardMove);
  QTest::mouseRelease(screen.card(), Qt::LeftButton, {}, QPoint(45, 5));
  // Neither a double click nor a drag on the card reaches the window: both counts stay where the
  // background left them.
  EXPECT_EQ(window.maximizeToggles, 1);
  EXPECT_EQ(window.moves, 1);
}

}  // namespace
}  // namespace growdeck

namespace growdeck {
namespace {

QString cardText(const PermissionScreen& screen) {
  const auto* label = screen.findChild<QLabel*>(QStringLiteral("permission-text"));
  // A missing label gives an empty string, so the text checks below fail instead of crashing.
  return label ? label->text() : QString();
}

TEST(PermissionTexts, EachBackendAsksForWhatItNeeds) {
  ensureApplication();
  struct Case {
    KeyBackend backend;
    const char* button;
    QStringList present;
    QStringList absent;
  };
  // X11 asks for Accessibility in System Settings; Evdev explains the input group, the usermod
  // command and a udev rule, and must not mention Accessibility or System Settings.
  const Case cases[] = {
      {KeyBackend::X11, "Open System Settings", {QStringLiteral("Accessibility")}, {QStringLiteral("/dev/input")}},
      {KeyBackend::Evdev,
       "Open Help",
       {QStringLiteral("/dev/input/event*"), QStringLiteral("<b style=\"color: #bbb;\">input</b> group"),
        QStringLiteral("sudo usermod -aG input $USER"), QStringLiteral("udev rule"), QStringLiteral("log in again"),
        QStringLiteral("never what you type")},
       {QStringLiteral("Accessibility"), QStringLiteral("System Settings")}},
  };
  for (const auto& c : cases) {
    MessageBridge bridge;
    RecordingWindow window;
    PermissionScreen screen{bridge, window, c.backend};
    const QString text = cardText(screen);
    EXPECT_EQ(screen.button()->text(), QString::fromUtf8(c.button));
    // The shown text must be exactly the explanation permissionTexts gives for that backend.
    EXPECT_EQ(text, permissionTexts(c.backend).explanation);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<div style=\"line-height: 170%;\">Growdeck needs <b")));
    for (const auto& part : c.present) EXPECT_TRUE(text.contains(part)) << part.toStdString();
    for (const auto& part : c.absent) EXPECT_FALSE(text.contains(part)) << part.toStdString();
    // The heading and the waiting hint stay whatever the backend.
    QStringList labels;
    for (const QLabel* label : screen.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Keyboard Access")));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("Waiting for permission\u2026")));
  }
}

TEST(PermissionTexts, EvdevButtonOpensTheHelpThroughTheSameRequest) {
  ensureApplication();
  MessageBridge bridge;
  RecordingWindow window;
  int requests = 0;
  const std::string said = "xdg-open is missing (it comes with xdg-utils), so the help page cannot be opened from "
                           "here. Open it in a browser: /usr/share/growdeck/keyboard-access.html";
  bridge.registerCommand(messages::kRequestAccessibility, [&](const nlohmann::json&) {
    ++requests;
    // Answering with a string lets the test check that the host's reply is shown word for word.
    return nlohmann::json(said);
  });
  PermissionScreen screen{bridge, window, KeyBackend::Evdev};
  screen.resize(672, 420);
  screen.show();
  const auto* outcome = screen.findChild<QLabel*>(QStringLiteral("permission-outcome"));
  ASSERT_NE(outcome, nullptr);
  // The outcome label stays hidden until an answer arrives.
  EXPECT_FALSE(outcome->isVisible());
  QTest::mouseClick(screen.button(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 2000));
  // What the host answered is shown under the button, whole.
  EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->isVisible(); }, 2000));
  EXPECT_EQ(outcome->text().toStdString(), said);
  QApplication::processEvents();
  // The label must be at least as tall as its wrapped text needs at its width, so no line is cut
  // off.
  EXPECT_GE(outcome->height(), outcome->heightForWidth(outcome->width()));
  // The label's geometry is moved by the card's position into screen coordinates and must lie
  // wholly inside the screen.
  EXPECT_TRUE(screen.rect().contains(outcome->geometry().translated(screen.card()->pos())));
  // The longer explanation still fits the card's width.
  EXPECT_LE(screen.card()->width(), 360 + 2 * 40);
  EXPECT_TRUE(screen.grab().toImage().save(QDir::current().filePath(QStringLiteral("permission_screen_evdev.png"))));
}

}  // namespace
}  // namespace growdeck
