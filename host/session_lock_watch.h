#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "host/session_lock.h"

class QDBusMessage;

namespace growdeck {

struct HostApp;

// Where logind tells whether the session is locked, and the screen savers whether they are
// active, on the buses the desktop offers.
inline const QString kLogindService = QStringLiteral("org.freedesktop.login1");
inline const QString kLogindManagerPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kLogindManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kLogindSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
inline const QString kFreedesktopScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
inline const QString kFreedesktopScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
inline const QString kGnomeScreenSaverService = QStringLiteral("org.gnome.ScreenSaver");
inline const QString kGnomeScreenSaverPath = QStringLiteral("/org/gnome/ScreenSaver");

// Follows the lock screen through logind's LockedHint of this process's session (system bus)
// and the freedesktop and GNOME screen savers' ActiveChanged (session bus), whichever are
// there, also when they come or go later. Everything runs on the thread that made it; onChange
// is called there with the new state each time SessionLockState::locked() changes.
class SessionLockWatch : public QObject {
  Q_OBJECT

 public:
  // The session named by XDG_SESSION_ID, or else the one logind says this process belongs to.
  SessionLockWatch(QDBusConnection sessionBus, QDBusConnection systemBus, std::function<void(bool locked)> onChange);
  ~SessionLockWatch() override;

  bool locked() const { return state_.locked(); }

 private Q_SLOTS:
  void onFreedesktopActiveChanged(bool active);
  void onGnomeActiveChanged(bool active);
  void onLogindPropertiesChanged(const QDBusMessage& message);

 private:
  void watchScreenSaver(LockReporter reporter, const QString& service, const QString& path, const char* slot);
  void askScreenSaver(LockReporter reporter, const QString& service, const QString& path);
  void findLogindSession();
  void askLockedHint();
  void said(LockReporter reporter, std::optional<bool> locked);
  void answered(LockReporter reporter, unsigned ticket, std::optional<bool> locked);

  QDBusConnection sessionBus_;
  QDBusConnection systemBus_;
  std::function<void(bool)> onChange_;
  SessionLockState state_;
  QString sessionPath_;
};

// Shown on the window while the session is locked, and for a moment after.
inline constexpr const char* kLockedNoteId = "locked-note";
inline constexpr const char* kLockedNote = "Paused while locked";
inline constexpr int kLockedNoteAfterUnlockMs = 4000;

// While the session is locked no key press reaches the game (apart from, and whatever the
// state of, the user's own pause): sets HostApp::sessionLocked and the window's note.
void apply_session_lock(HostApp& app, bool locked);

// Follows the lock screen on the desktop's own buses for as long as the result lives.
std::unique_ptr<QObject> start_session_lock_watch(HostApp& app);

}  // namespace growdeck
