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

}  // namespace
}  // namespace growdeck
