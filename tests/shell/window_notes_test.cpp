#include "shell/window_notes.h"

#include <QWidget>
#include <gtest/gtest.h>

#include "test_support.h"

namespace growdeck {
namespace {

// Without a compositor the window is cut to what it draws: a note must add its box, not the
// whole strip the notes are laid out in, which is transparent beside a short note.
TEST(WindowNotes, ShownRegionIsTheNotesBoxesNotTheirStrip) {
  QWidget window;
  window.resize(740, 440);
  WindowNotes notes(&window);
  EXPECT_TRUE(notes.shownRegion().isEmpty());

  notes.show(QStringLiteral("short"), QStringLiteral("Paused"));
  window.show();
  test::drainEvents();
  const QRegion shown = notes.shownRegion();
  ASSERT_FALSE(shown.isEmpty());
  const QRect box = shown.boundingRect();
  EXPECT_TRUE(notes.geometry().contains(box));
  EXPECT_LT(box.width(), notes.width() / 2) << "a short note covers a short box";
  EXPECT_TRUE(shown.contains(QPoint(window.width() / 2, box.center().y())));
  EXPECT_FALSE(shown.contains(QPoint(notes.geometry().left() + 2, box.center().y())));

  notes.show(QStringLiteral("second"), QStringLiteral("Another note, below the first"));
  test::drainEvents();
  EXPECT_EQ(notes.shownRegion().rectCount(), 2);
  notes.hide(QStringLiteral("short"));
  notes.hide(QStringLiteral("second"));
  EXPECT_TRUE(notes.shownRegion().isEmpty());
}

// In a narrow window a long note wraps; each line must get the height it needs, and the notes
// below it move down.
TEST(WindowNotes, AWrappedNoteGetsTheHeightOfAllItsLines) {
  for (const int width : {336, 240, 740}) {
    QWidget window;
    window.resize(width, 300);
    WindowNotes notes(&window);
    window.show();
    notes.show(QStringLiteral("long"),
               QStringLiteral("No tray here: right-click this window for Growdeck\u2019s menu, which also holds Quit"));
    notes.show(QStringLiteral("below"), QStringLiteral("Paused"));
    notes.place(width);
    test::drainEvents();
    const auto* longNote = notes.findChild<QWidget*>(QStringLiteral("long"));
    const auto* below = notes.findChild<QWidget*>(QStringLiteral("below"));
    ASSERT_NE(longNote, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_GE(longNote->height(), longNote->heightForWidth(longNote->width())) << width;
    EXPECT_GE(below->geometry().top(), longNote->geometry().bottom()) << width;
    EXPECT_TRUE(notes.rect().contains(below->geometry())) << width;
    EXPECT_TRUE(window.rect().contains(notes.geometry())) << width;
    if (width < 400) {
      EXPECT_GT(longNote->height(), 2 * longNote->fontMetrics().height()) << width << ": not wrapped";
    }
  }
}

}  // namespace
}  // namespace growdeck
