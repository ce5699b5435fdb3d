#pragma once

#include <QLabel>
#include <QTimer>

namespace growdeck {

// A small note in a corner of the window while the game cannot be saved: the farm is kept in
// memory and every autosave tries again, but a user who quits now would lose what was typed.
// It looks at the save outcome once a second while its window is shown (a hidden window shows
// no note, so it does not wake the program for one) and hides again once a save works.
class SaveWarning : public QLabel {
 public:
  static constexpr int kPollMs = 1000;

  explicit SaveWarning(QWidget* parent);

  // Shows or hides the note after the latest save outcome; the timer calls it too.
  void refresh();
  // Puts the note in the bottom-left corner of its parent.
  void place();
  // Whether it is looking at the save outcome now.
  bool polling() const { return poll_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer poll_;
};

}  // namespace growdeck
