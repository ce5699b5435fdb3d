/*
 * Builds the Settings window for one HostApp and keeps it in step with it: each control reads its
 * state from app_ in refresh(), and each user action goes through the app's own handlers
 * (change_shortcut, set_start_at_login, the tray's "pause" event) before refresh() reads the
 * result back. Recording a shortcut takes two steps: record() shows a hidden key recorder, and
 * onRecorded() takes what was typed, checks it and reports the outcome in the status line.
 */
#include "host/settings_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/autostart.h"
#include "host/full_screen.h"
#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/shortcut_combination.h"
#include "host/shortcut_notice.h"
#include "host/shortcut_settings.h"
#include "host/tray.h"
#include "shell/desktop_session.h"

namespace growdeck {
namespace {

// A line in red that says what does not work; hidden until there is something to say.
QLabel* problemLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet("color: #b3261e;");
  label->hide();
  return label;
}

}  // namespace

// With no parent and Qt::Dialog, this is a top-level dialog of its own; app_ is a reference, so
// the HostApp must outlive the window.
SettingsWindow::SettingsWindow(HostApp& app) : QWidget(nullptr, Qt::Dialog), app_(app) {
  setObjectName("settings");
  setWindowTitle("Growdeck Settings");
  auto* layout = new QVBoxLayout(this);
  createShortcutRow();
  layout->addWidget(new QLabel("Show or hide the window with:", this));
  auto* row = new QHBoxLayout;
  row->addWidget(shortcut_);
  row->addWidget(recorder_);
  row->addStretch(1);
  row->addWidget(recordButton_);
  layout->addLayout(row);
  layout->addWidget(problem_);
  layout->addWidget(status_);
  if (isWaylandSession()) {
    auto* desktopNote = new QLabel(kDesktopMayConfirmNote, this);
    desktopNote->setObjectName("desktop-may-confirm");
    desktopNote->setWordWrap(true);
    layout->addWidget(desktopNote);
  }

  startAtLogin_ = new QCheckBox("Start Growdeck when I log in", this);
  connect(startAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
    // refresh() calls setChecked with the real autostart state, which emits toggled again; the
    // early return on an unchanged state keeps that echo from writing the entry twice. After a
    // failed write, refresh() also sets the box back to what starts_at_login() reports.
    if (on == starts_at_login()) return;
    if (!set_start_at_login(on))
      status_->setText("The autostart entry could not be written: " + autostart_entry_path());
    refresh();
  });
  layout->addWidget(startAtLogin_);

  pause_ = new QCheckBox("Pause counting (key presses are not counted)", this);
  connect(pause_, &QCheckBox::toggled, this, [this](bool on) {
    // The pause goes through the tray menu's handler so the tray and this box share one toggle;
    // the comparison keeps refresh()'s own setChecked from flipping the pause back.
    if (on != app_.countingPaused->load()) handle_tray_menu_event(app_, "pause");
  });
  layout->addWidget(pause_);
  layout->addWidget(full_screen_setting(app_, this));
  // What keeps the settings from being kept, or the saved shortcut from being used.
  problems_ = problemLabel(this, "problems");
  layout->addWidget(problems_);
  refresh();
}

void SettingsWindow::createShortcutRow() {
  shortcut_ = new QLabel(this);
  shortcut_->setObjectName("shortcut");
  shortcut_->setStyleSheet("font-weight: bold;");
  recorder_ = new QKeySequenceEdit(this);
  recorder_->hide();
  connect(recorder_, &QKeySequenceEdit::keySequenceChanged, this, [this] { onRecorded(); });
  recordButton_ = new QPushButton("Record New Shortcut", this);
  recordButton_->setObjectName("record-shortcut");
  connect(recordButton_, &QPushButton::clicked, this, [this] { record(); });
  status_ = new QLabel(this);
  status_->setObjectName("status");
  status_->setWordWrap(true);
  problem_ = problemLabel(this, "shortcut-problem");
}

bool SettingsWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A label that wraps asks for a new layout when its text changes; a window does not grow by
  // itself to the height its wrapped lines need at its width.
  if (event->type() == QEvent::LayoutRequest && layout()) {
    const int needed = layout()->totalHeightForWidth(width());
    // The window only grows: a shorter text leaves it at its height. Example: if the wrapped lines
    // need 180 pixels at the current width and the window is 150 tall, it is resized to 180.
    if (needed > height()) resize(width(), needed);
  }
  return handled;
}

void SettingsWindow::refresh() {
  const QString name = QString::fromStdString(shortcutName(app_.shortcutCombination));
  const bool broken = app_.shortcutProblem.has_value();
  shortcut_->setText(broken ? name + " (not working)" : name);
  problem_->setText(broken ? "Not working: " + QString::fromStdString(*app_.shortcutProblem) + "." : QString());
  problem_->setVisible(broken);
  recordButton_->setText(broken ? "Record Another Shortcut" : "Record New Shortcut");
  startAtLogin_->setChecked(starts_at_login());
  pause_->setChecked(app_.countingPaused->load());
  QStringList problems;
  if (app_.settings) problems << settings_problem(*app_.settings);
  problems << saved_shortcut_problem(app_);
  // Either source gives an empty string when it has nothing to say; removing those keeps blank
  // lines out of the join and lets an all-empty list hide the label.
  problems.removeAll(QString());
  problems_->setText(problems.join("\n"));
  problems_->setVisible(!problems.isEmpty());
}

void SettingsWindow::record() {
  status_->setText("Press the new combination\u2026");
  recorder_->clear();
  recorder_->show();
  recorder_->setFocus();
}

void SettingsWindow::onRecorded() {
  const QKeySequence sequence = recorder_->keySequence();
  // An empty sequence, as after clear(), is ignored so the recorder stays open; otherwise only the
  // first combination of the sequence counts.
  if (sequence.isEmpty()) return;
  const QKeyCombination keys = sequence[0];
  recorder_->hide();
  std::string why;
  const auto combination = combinationFromKeys(keys, why);
  const QString typed = QKeySequence(keys).toString(QKeySequence::NativeText);
  if (!combination) {
    status_->setText(typed + " cannot be the shortcut: " + QString::fromStdString(why) + ".");
    return;
  }
  // change_shortcut keeps the old grab on failure, so app_.shortcutCombination still names the old
  // keys in this message.
  if (auto error = change_shortcut(app_, *combination)) {
    status_->setText(QString::fromStdString(shortcutName(*combination)) +
                     " cannot be used: " + QString::fromStdString(*error) + ". The shortcut stays " +
                     QString::fromStdString(shortcutName(app_.shortcutCombination)) + ".");
    return;
  }
  status_->setText("The shortcut is now " + QString::fromStdString(shortcutName(app_.shortcutCombination)) + ".");
  // refresh() then drops the "not working" mark and the saved-shortcut problem, since
  // change_shortcut stored the new name and cleared the problem.
  refresh();
}

}  // namespace growdeck
