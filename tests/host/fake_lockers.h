#pragma once

// Fakes of the desktop's lock reporters for the lock screen's tests, on a bus of the test's
// own: a screen saver (org.freedesktop.ScreenSaver or org.gnome.ScreenSaver) and logind with
// one session. The unit tests and the end-to-end helper both use them.
#include <functional>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace growdeck::test {

// A screen saver as it shows itself on the session bus: GetActive answers, ActiveChanged
// tells. The interface is named like the service.
class FakeScreenSaver final : public QDBusVirtualObject {
 public:
  FakeScreenSaver(const QString& address, const QString& service, const QString& path, bool initiallyActive = false)
      : active(initiallyActive),
        service_(service),
        path_(path),
        name_(QStringLiteral("fake-screen-saver-%1").arg(++instances)),
        bus_(QDBusConnection::connectToBus(address, name_)) {
    registered = bus_.isConnected() && bus_.registerVirtualObject(path_, this) && bus_.registerService(service_);
  }

  ~FakeScreenSaver() override {
    bus_.unregisterService(service_);
    bus_.unregisterObject(path_);
    bus_.disconnectFromBus(name_);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != service_ || message.member() != QStringLiteral("GetActive")) return false;
    ++questions;
    connection.send(message.createReply(active));
    if (asked) asked();
    return true;
  }

  void setActive(bool value) {
    active = value;
    QDBusMessage signal = QDBusMessage::createSignal(path_, service_, QStringLiteral("ActiveChanged"));
    signal << value;
    bus_.send(signal);
  }

  bool registered = false;
  bool active = false;
  int questions = 0;
  // Called after each GetActive the fake answered.
  std::function<void()> asked;

 private:
  static inline int instances = 0;
  QString service_;
  QString path_;
  QString name_;
  QDBusConnection bus_;
};

inline const QString kFakeLogindSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

// logind with one session, "1", which every process belongs to: GetSession and
// GetSessionByPID answer with it, and its LockedHint is read with Properties.Get and told
// with PropertiesChanged.
class FakeLogind final : public QDBusVirtualObject {
 public:
  explicit FakeLogind(const QString& address, bool initiallyLocked = false)
      : locked(initiallyLocked),
        name_(QStringLiteral("fake-logind-%1").arg(++instances)),
        bus_(QDBusConnection::connectToBus(address, name_)) {
    registered = bus_.isConnected() &&
                 bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this,
                                            QDBusConnection::SubPath) &&
                 bus_.registerService(QStringLiteral("org.freedesktop.login1"));
  }

  ~FakeLogind() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.login1"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
    bus_.disconnectFromBus(name_);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    calls.push_back(member + QLatin1Char(' ') + message.arguments().value(0).toString());
    if (message.interface() == QStringLiteral("org.freedesktop.login1.Manager") &&
        (member == QStringLiteral("GetSession") || member == QStringLiteral("GetSessionByPID"))) {
      if (member == QStringLiteral("GetSession") && message.arguments().value(0).toString() != QStringLiteral("1")) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSuchSession"),
                                                 QStringLiteral("No such session")));
        return true;
      }
      connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kFakeLogindSessionPath))));
      return true;
    }
    if (message.path() == kFakeLogindSessionPath &&
        message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") && member == QStringLiteral("Get") &&
        message.arguments().value(1).toString() == QStringLiteral("LockedHint")) {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(locked))));
      if (asked) asked();
      return true;
    }
    return false;
  }

  // Tells the change with the new value, or, like some services, only that it changed.
  void setLocked(bool value, bool withValue = true) {
    locked = value;
    QDBusMessage signal = QDBusMessage::createSignal(
        kFakeLogindSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    QVariantMap changed;
    QStringList invalidated;
    if (withValue) {
      changed.insert(QStringLiteral("LockedHint"), value);
    } else {
      invalidated << QStringLiteral("LockedHint");
    }
    signal << QStringLiteral("org.freedesktop.login1.Session") << changed << invalidated;
    bus_.send(signal);
  }

  bool registered = false;
  bool locked = false;
  // Each call as "Member first-argument", in the order they came.
  std::vector<QString> calls;
  // Called after each reading of LockedHint the fake answered.
  std::function<void()> asked;

 private:
  static inline int instances = 0;
  QString name_;
  QDBusConnection bus_;
};

}  // namespace growdeck::test
