/*
 * Fakes the desktop portal's GlobalShortcuts interface and a host app-id registry on a bus
 * connection of its own, so the shortcut code can be tested without a real desktop. A test builds
 * FakePortal with a bus address and a Behaviour, checks registered, and then lets the client under
 * test talk to it. handleMessage records each method name, answers Register, Session.Close,
 * CreateSession and BindShortcuts, and rejects other interfaces with UnknownInterface. Through
 * answer, CreateSession and BindShortcuts reply with a request path and send a Response signal,
 * with the path and the order set by the Behaviour. sendShortcutSignal then plays Activated or
 * Deactivated, and changed lets tests wait for binds and closes.
 */
#pragma once

// A fake of the desktop's portal for the global shortcut's tests: the unit tests and the
// end-to-end helper both use it.
#include <functional>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

namespace growdeck::test {

inline const QString kFakePortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kFakePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kFakeShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString kFakeRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kFakeSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
inline const QString kFakeRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

// The desktop's portal as far as the shortcut uses it. It answers each request on the path the
// documentation predicts from the handle_token (or, like old portals, on a path of its own),
// records what it was asked, and sends Activated/Deactivated when told to.
class FakePortal final : public QDBusVirtualObject {
 public:
  // Switches for how the fake acts. With shortcutsInterface off, every GlobalShortcuts call gets
  // UnknownInterface. With hostRegistry off, Register reaches the same error. createCode and
  // bindCode become the code of each Response.
  struct Behaviour {
    bool shortcutsInterface = true;
    bool hostRegistry = true;
    uint createCode = 0;
    uint bindCode = 0;
    bool honoursToken = true;
    bool respondsBeforeReply = false;
    bool sessionAsObjectPath = false;
  };

  // One shortcut taken from a BindShortcuts call, together with the session path it was bound in.
  struct Binding {
    QString session;
    QString id;
    QString description;
    QString trigger;
  };

  FakePortal(const QString& address, Behaviour behaviour)
      : behaviour_(behaviour),
        name_(QStringLiteral("fake-portal-%1").arg(++instances)),
        bus_(QDBusConnection::connectToBus(address, name_)) {
    // SubPath lets calls on paths below the portal's, such as Close on a session path, reach
    // handleMessage as well.
    registered = bus_.isConnected() && bus_.registerService(kFakePortalService) &&
                 bus_.registerVirtualObject(kFakePortalPath, this, QDBusConnection::SubPath);
  }

  ~FakePortal() override {
    bus_.unregisterObject(kFakePortalPath, QDBusConnection::UnregisterTree);
    bus_.unregisterService(kFakePortalService);
    bus_.disconnectFromBus(name_);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // The name is recorded before any dispatch, so rejected calls show up in calls too.
    calls.push_back(message.member());
    // With hostRegistry off, Register falls through to the interface check below and is refused as
    // an unknown interface.
    if (message.interface() == kFakeRegistryInterface && behaviour_.hostRegistry &&
        message.member() == QStringLiteral("Register")) {
      appId = message.arguments().value(0).toString();
      connection.send(message.createReply());
      return true;
    }
    // Close is accepted on any path, and that path is recorded.
    if (message.interface() == kFakeSessionInterface && message.member() == QStringLiteral("Close")) {
      closed.push_back(message.path());
      connection.send(message.createReply());
      if (changed) changed();
      return true;
    }
    // Every unmatched interface is claimed with an error reply. Only unknown members of
    // GlobalShortcuts return false.
    if (message.interface() != kFakeShortcutsInterface || !behaviour_.shortcutsInterface) {
      connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface")));
      return true;
    }
    const QVariantList arguments = message.arguments();
    if (message.member() == QStringLiteral("CreateSession")) {
      // qdbus_cast unpacks the a{sv} options whether they arrive as a map or still wrapped as a
      // QDBusArgument.
      const auto options = qdbus_cast<QVariantMap>(arguments.at(0));
      // For example, sender ":1.42" with token "s1" gives
      // /org/freedesktop/portal/desktop/session/1_42/s1. Each CreateSession overwrites session.
      session = kFakePortalPath + "/session/" + senderElement(message) + "/" +
                options.value(QStringLiteral("session_handle_token")).toString();
      const QVariant handle = behaviour_.sessionAsObjectPath ? QVariant::fromValue(QDBusObjectPath(session))
                                                             : QVariant(session);
      answer(message, connection, options, behaviour_.createCode, {{QStringLiteral("session_handle"), handle}});
      return true;
    }
    if (message.member() == QStringLiteral("BindShortcuts")) {
      // BindShortcuts arguments are the session handle, an a(sa{sv}) array of shortcuts, the
      // parent window, and options at index 3.
      const QString boundSession = arguments.at(0).value<QDBusObjectPath>().path();
      const QDBusArgument shortcuts = arguments.at(1).value<QDBusArgument>();
      // Each (id, properties) structure becomes one Binding. Bindings add up across calls.
      shortcuts.beginArray();
      while (!shortcuts.atEnd()) {
        QString id;
        QVariantMap properties;
        shortcuts.beginStructure();
        shortcuts >> id >> properties;
        shortcuts.endStructure();
        bindings.push_back({boundSession, id, properties.value(QStringLiteral("description")).toString(),
                            properties.value(QStringLiteral("preferred_trigger")).toString()});
      }
      shortcuts.endArray();
      answer(message, connection, qdbus_cast<QVariantMap>(arguments.at(3)), behaviour_.bindCode, {});
      if (changed) changed();
      return true;
    }
    return false;
  }

  void sendShortcutSignal(const QString& member, const QString& id, const QString& inSession) {
    // The signal carries the session, the id, a fixed timestamp of 1000 and empty options, and it
    // is sent from the portal path.
    QDBusMessage signal = QDBusMessage::createSignal(kFakePortalPath, kFakeShortcutsInterface, member);
    signal << QVariant::fromValue(QDBusObjectPath(inSession)) << id << QVariant::fromValue(quint64(1000))
           << QVariantMap{};
    bus_.send(signal);
  }

  bool registered = false;
  std::vector<QString> calls;  // method names, in the order they came
  QString appId;               // from the host registry
  QString session;
  // Called after each BindShortcuts and Close the fake answered.
  std::function<void()> changed;
  std::vector<Binding> bindings;
  std::vector<QString> closed;

 private:
  // Drops the unique name's leading ':' and swaps dots for underscores, so ":1.42" becomes "1_42".
  static QString senderElement(const QDBusMessage& message) {
    return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  }

  void answer(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options, uint code,
              const QVariantMap& results) {
    // With the token honoured, the path is .../request/1_42/<handle_token>. Otherwise it is
    // .../request/legacy/1, 2 and so on, counted per fake.
    const QString request = behaviour_.honoursToken
                                ? kFakePortalPath + "/request/" + senderElement(message) + "/" +
                                      options.value(QStringLiteral("handle_token")).toString()
                                : kFakePortalPath + "/request/legacy/" + QString::number(++requests_);
    QDBusMessage response = QDBusMessage::createSignal(request, kFakeRequestInterface, QStringLiteral("Response"));
    response << code << results;
    const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusObjectPath(request)));
    // With respondsBeforeReply set, the client sees the Response before it learns the request path
    // from the reply.
    if (behaviour_.respondsBeforeReply) connection.send(response);
    connection.send(reply);
    if (!behaviour_.respondsBeforeReply) connection.send(response);
  }

  // Each fake gets a distinct connection name, so several fakes never share one named connection.
  static inline int instances = 0;
  Behaviour behaviour_;
  int requests_ = 0;
  QString name_;
  QDBusConnection bus_;
};

}  // namespace growdeck::test
