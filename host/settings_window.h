#pragma once

#include <QWidget>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

namespace growdeck {

struct HostApp;

// The small "Growdeck Settings" window the menus open: the show/hide shortcut (recorded anew,
// refused with the reason when it cannot be taken; marked as not working, and why, when it
// does not work), starting at login, and pausing the count; below them, what keeps the
// settings file from being read or written.
class SettingsWindow : public QWidget {
 public:
  explicit SettingsWindow(HostApp& app);

  // Reads the current shortcut, autostart entry and pause state into the controls.
  void refresh();
  QLabel* shortcutLabel() const { return shortcut_; }
  QCheckBox* startAtLogin() const { return startAtLogin_; }
  QCheckBox* pauseCounting() const { return pause_; }

 protected:
  // A longer status grows the window, so that every line of it shows.
  bool event(QEvent* event) override;

 private:
  void createShortcutRow();
  void record();
  void onRecorded();

  HostApp& app_;
  QLabel* shortcut_ = nullptr;
  QPushButton* recordButton_ = nullptr;
  QKeySequenceEdit* recorder_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* problem_ = nullptr;
  QCheckBox* startAtLogin_ = nullptr;
  QCheckBox* pause_ = nullptr;
  QLabel* problems_ = nullptr;
};

}  // namespace growdeck
