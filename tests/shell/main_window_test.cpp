/*
 * Tests MainWindow's starting frame and size, and how a content widget given through setContent
 * fills the window while its contentsRect starts below the notes. It also covers always-on-top
 * changes, sizing in physical pixels, and how close and right presses turn into closeRequested and
 * menuRequested. Each test shows the window and calls test::drainEvents before checking geometry
 * so that queued layout and window-system events have been handled.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

#include "test_support.h"

namespace growdeck {
namespace {

// Gives the window a plain content widget and returns it, watched.
QPointer<QWidget> giveContent(MainWindow& window) {
  // The window takes ownership. The QPointer becomes null when the widget is deleted, which lets
  // tests observe destroyContent.
  auto content = std::make_unique<QWidget>();
  QPointer<QWidget> watched = content.get();
  window.setContent(std::move(content));
  return watched;
}

TEST(MainWindow, StartsFramelessTranslucentOnTopAt740By440) {
  MainWindow window;
  EXPECT_EQ(window.size(), QSize(740, 440));
  EXPECT_EQ(window.windowTitle(), "Growdeck");
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(window.alwaysOnTop());
  // Half the board: the smallest window the board is usable in.
  EXPECT_EQ(window.minimumSize(), QSize(336, 189));
}

TEST(MainWindow, ContentFillsTheWindowAndFollowsItsSize) {
  MainWindow window;
  const QPointer<QWidget> watched = giveContent(window);
  window.show();
  test::drainEvents();
  // After show, the content covers all 740 by 440 pixels from the origin, and it follows a resize
  // to 500 by 300.
  EXPECT_EQ(watched->geometry(), QRect(0, 0, 740, 440));
  window.resize(500, 300);
  test::drainEvents();
  EXPECT_EQ(watched->geometry(), QRect(0, 0, 500, 300));
  window.destroyContent();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(window.content(), nullptr);
}

// A panel the content opens starts below the window's notes, never under them.
TEST(MainWindow, TheContentsRectStartsBelowTheNotes) {
  MainWindow window;
  const QPointer<QWidget> watched = giveContent(window);
  window.show();
  test::drainEvents();
  // With no notes, the contents rect is the whole widget.
  EXPECT_EQ(watched->contentsRect(), QRect(0, 0, 740, 440));
  window.notes().show("font", "The colour emoji font is missing: install fonts-noto-color-emoji");
  test::drainEvents();
  const int below = window.notes().geometry().bottom();
  EXPECT_GT(below, 0);
  // The top must be strictly below the notes' bottom edge. The bottom stays 439 because QRect's
  // bottom is inclusive, so 440 rows end at 439.
  EXPECT_GT(watched->contentsRect().top(), below);
  EXPECT_EQ(watched->contentsRect().bottom(), 439);
  EXPECT_EQ(watched->geometry(), QRect(0, 0, 740, 440)) << "the content itself still fills the window";
  // A second note pushes it further down; none leaves the whole window to it again.
  window.notes().show("other", "Counting paused \u2014 key presses are not counted");
  test::drainEvents();
  EXPECT_GT(watched->contentsRect().top(), window.notes().geometry().bottom());
  EXPECT_GT(window.notes().geometry().bottom(), below);
  // Once both notes are hidden, the contents rect is the whole window again.
  window.notes().hide("font");
  window.notes().hide("other");
  test::drainEvents();
  EXPECT_EQ(watched->contentsRect(), QRect(0, 0, 740, 440));
}

// Notes are mostly shown at start, before the window is.
TEST(MainWindow, ANoteShownBeforeTheWindowStillKeepsTheContentBelowIt) {
  MainWindow window;
  const QPointer<QWidget> watched = giveContent(window);
  // The note is shown before the window exists on screen, so the first layout after show must
  // still respect it.
  window.notes().show("font", "The colour emoji font is missing: install fonts-noto-color-emoji");
  window.show();
  test::drainEvents();
  EXPECT_GT(watched->contentsRect().top(), window.notes().geometry().bottom());
}

TEST(MainWindow, AlwaysOnTopChangesKeepTheWindowShown) {
  MainWindow window;
  window.show();
  test::drainEvents();
  ASSERT_NE(window.windowHandle(), nullptr);
  // Going false, true, false checks both directions. Changing a QWidget's window flags hides it,
  // so visibility and the frameless flag are checked after every change.
  for (bool onTop : {false, true, false}) {
    window.setAlwaysOnTop(onTop);
    test::drainEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.alwaysOnTop(), onTop);
    // The flag is checked on the native window handle, not only on the widget's own flags.
    EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  }
}

TEST(MainWindow, APinChangeWhileHiddenHoldsWhenShownAgain) {
  MainWindow window;
  window.show();
  test::drainEvents();
  window.hideWindow();
  // The change is made while the window is hidden, so it must take effect when showWindow brings
  // it back.
  window.setAlwaysOnTop(false);
  window.showWindow();
  test::drainEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(MainWindow, InnerSizeRequestsUsePhysicalPixels) {
  MainWindow window;
  window.show();
  test::drainEvents();
  const qreal ratio = window.devicePixelRatioF();
  const QSize outer = window.outerSizePhysical();
  // The outer physical size is the logical size times the pixel ratio, rounded; a ratio of 1.5
  // gives 1110 by 660.
  EXPECT_EQ(outer, QSize(qRound(740 * ratio), qRound(440 * ratio)));
  // A request one pixel wider must leave the height as it was. Requesting the original outer size
  // as the inner size then gives it back exactly.
  window.setInnerSizePhysical({outer.width() + 1, outer.height()});
  test::drainEvents();
  EXPECT_EQ(window.outerSizePhysical().height(), outer.height());
  window.setInnerSizePhysical(outer);
  test::drainEvents();
  EXPECT_EQ(window.outerSizePhysical(), outer);
}

TEST(MainWindow, CloseRequestIsHandedOnInsteadOfClosing) {
  MainWindow window;
  window.show();
  test::drainEvents();
  int requests = 0;
  QObject::connect(&window, &MainWindow::closeRequested, [&] { ++requests; });
  // close() ends in closeRequested, emitted once, and the window stays visible.
  window.close();
  test::drainEvents();
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(window.isVisible());
}

// Counts the mouse presses it gets.
class PressCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  // Accepting the press keeps it from travelling on to the parent.
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

TEST(MainWindow, RightPressesAskForTheMenuAndReachNoWidget) {
  MainWindow window;
  auto content = std::make_unique<PressCounter>();
  PressCounter* counter = content.get();
  window.setContent(std::move(content));
  window.show();
  test::drainEvents();
  std::vector<QPoint> requests;
  QObject::connect(&window, &MainWindow::menuRequested, [&](QPoint at) { requests.push_back(at); });

  const QPointF at(100, 60);
  // Press and release are sent straight to the child, yet neither reaches its handler. Together
  // they make exactly one menu request, at the global point rounded to whole pixels.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent right(type, at, counter->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(counter, &right);
  }
  EXPECT_EQ(counter->presses, 0);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front(), counter->mapToGlobal(at).toPoint());

  QMouseEvent left(QEvent::MouseButtonPress, at, counter->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  // A left press is not intercepted: it reaches the widget and asks for no menu.
  QApplication::sendEvent(counter, &left);
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
}  // namespace growdeck
