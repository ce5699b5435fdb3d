#include "host/session_lock_watch.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include "host/host_app.h"
#include "shell/main_window.h"

namespace growdeck {
namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLockedHint = QStringLiteral("LockedHint");
constexpr int kCallTimeoutMs = 5000;

// Asking must never start a screen saver that the bus could start on demand.
QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface, const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setAutoStartService(false);
  return call;
}

}  // namespace

SessionLockWatch::SessionLockWatch(QDBusConnection sessionBus, QDBusConnection systemBus,
                                   std::function<void(bool locked)> onChange)
    : sessionBus_(std::move(sessionBus)), systemBus_(std::move(systemBus)), onChange_(std::move(onChange)) {
  watchScreenSaver(LockReporter::FreedesktopScreenSaver, kFreedesktopScreenSaverService, kFreedesktopScreenSaverPath,
                   SLOT(onFreedesktopActiveChanged(bool)));
  watchScreenSaver(LockReporter::GnomeScreenSaver, kGnomeScreenSaverService, kGnomeScreenSaverPath,
                   SLOT(onGnomeActiveChanged(bool)));
  if (!systemBus_.isConnected()) return;
  auto* logind = new QDBusServiceWatcher(kLogindService, systemBus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(logind, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) {
            if (!sessionPath_.isEmpty()) {
              systemBus_.disconnect(kLogindService, sessionPath_, kPropertiesInterface,
                                    QStringLiteral("PropertiesChanged"), this,
                                    SLOT(onLogindPropertiesChanged(QDBusMessage)));
              sessionPath_.clear();
            }
            if (owner.isEmpty()) {
              said(LockReporter::Logind, std::nullopt);
            } else {
              findLogindSession();
            }
          });
  findLogindSession();
}

SessionLockWatch::~SessionLockWatch() = default;

void SessionLockWatch::watchScreenSaver(LockReporter reporter, const QString& service, const QString& path,
                                        const char* slot) {
  if (!sessionBus_.isConnected()) return;
  // Signals from any path of the service: some screen savers serve more than one.
  sessionBus_.connect(service, QString(), service, QStringLiteral("ActiveChanged"), this, slot);
  auto* watcher = new QDBusServiceWatcher(service, sessionBus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this, reporter, service, path](const QString&, const QString&, const QString& owner) {
            if (owner.isEmpty()) {
              said(reporter, std::nullopt);
            } else {
              askScreenSaver(reporter, service, path);
            }
          });
  askScreenSaver(reporter, service, path);
}

void SessionLockWatch::askScreenSaver(LockReporter reporter, const QString& service, const QString& path) {
  const unsigned ticket = state_.asked(reporter);
  auto* watcher = new QDBusPendingCallWatcher(
      sessionBus_.asyncCall(methodCall(service, path, service, QStringLiteral("GetActive")), kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reporter, ticket](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<bool> reply = *call;
    answered(reporter, ticket, reply.isValid() ? std::optional<bool>(reply.value()) : std::nullopt);
  });
}

void SessionLockWatch::findLogindSession() {
  const QString id = qEnvironmentVariable("XDG_SESSION_ID");
  QDBusMessage call = id.isEmpty() ? methodCall(kLogindService, kLogindManagerPath, kLogindManagerInterface,
                                                QStringLiteral("GetSessionByPID"))
                                   : methodCall(kLogindService, kLogindManagerPath, kLogindManagerInterface,
                                                QStringLiteral("GetSession"));
  if (id.isEmpty()) {
    call << static_cast<uint>(::getpid());
  } else {
    call << id;
  }
  auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // Not in a session logind knows: nothing to follow there.
    if (!reply.isValid() || !sessionPath_.isEmpty()) return;
    sessionPath_ = reply.value().path();
    // Subscribed before asking, so that no change falls between the answer and the subscription.
    systemBus_.connect(kLogindService, sessionPath_, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(onLogindPropertiesChanged(QDBusMessage)));
    askLockedHint();
  });
}

void SessionLockWatch::askLockedHint() {
  const unsigned ticket = state_.asked(LockReporter::Logind);
  QDBusMessage call = methodCall(kLogindService, sessionPath_, kPropertiesInterface, QStringLiteral("Get"));
  call << kLogindSessionInterface << kLockedHint;
  auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ticket](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    answered(LockReporter::Logind, ticket,
             reply.isValid() ? std::optional<bool>(reply.value().variant().toBool()) : std::nullopt);
  });
}

void SessionLockWatch::onFreedesktopActiveChanged(bool active) { said(LockReporter::FreedesktopScreenSaver, active); }

void SessionLockWatch::onGnomeActiveChanged(bool active) { said(LockReporter::GnomeScreenSaver, active); }

void SessionLockWatch::onLogindPropertiesChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 3 || arguments.at(0).toString() != kLogindSessionInterface) return;
  const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
  if (auto found = changed.find(kLockedHint); found != changed.end()) {
    said(LockReporter::Logind, found->toBool());
  } else if (qdbus_cast<QStringList>(arguments.at(2)).contains(kLockedHint)) {
    askLockedHint();
  }
}

void SessionLockWatch::said(LockReporter reporter, std::optional<bool> locked) {
  if (state_.said(reporter, locked) && onChange_) onChange_(state_.locked());
}

void SessionLockWatch::answered(LockReporter reporter, unsigned ticket, std::optional<bool> locked) {
  if (state_.answered(reporter, ticket, locked) && onChange_) onChange_(state_.locked());
}

void apply_session_lock(HostApp& app, bool locked) {
  app.sessionLocked->store(locked, std::memory_order_relaxed);
  if (!app.window) return;
  WindowNotes& notes = app.window->notes();
  if (locked) {
    // A fresh note, so that the timeout of an earlier unlock cannot take it away.
    notes.hide(kLockedNoteId);
    notes.show(kLockedNoteId, kLockedNote);
  } else if (notes.shows(kLockedNoteId)) {
    // Whoever unlocks sees why the last minutes were not counted.
    notes.show(kLockedNoteId, kLockedNote, kLockedNoteAfterUnlockMs);
  }
}

std::unique_ptr<QObject> start_session_lock_watch(HostApp& app) {
  return std::make_unique<SessionLockWatch>(QDBusConnection::sessionBus(), QDBusConnection::systemBus(),
                                            [&app](bool locked) { apply_session_lock(app, locked); });
}

}  // namespace growdeck
