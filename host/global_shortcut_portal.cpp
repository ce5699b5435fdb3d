// GlobalShortcuts portal backend of the global shortcut: a session with the desktop's portal
// over D-Bus, one bound shortcut, and its Activated/Deactivated signals as presses and releases.
// Every call is asynchronous, so a slow or absent portal never holds up start-up.
#include "host/global_shortcut_portal.h"

#include <atomic>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QTimer>

#include "host/global_shortcut.h"
#include "host/shortcut_combination.h"

namespace growdeck {

// One entry of BindShortcuts' a(sa{sv}) argument.
struct PortalShortcutEntry {
  QString id;
  QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

}  // namespace growdeck

Q_DECLARE_METATYPE(growdeck::PortalShortcutEntry)

namespace growdeck {

std::string portalRequestPath(std::string_view uniqueName, std::string_view token) {
  std::string sender(uniqueName.starts_with(':') ? uniqueName.substr(1) : uniqueName);
  for (char& c : sender)
    if (c == '.') c = '_';
  return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

// A hung portal answers no call; after this long the fallback takes over. The user's answer to
// the desktop's own dialog (a Response signal) has no limit: it takes as long as they take.
constexpr int kCallTimeoutMs = 10000;

QString qstr(std::string_view text) { return QUtf8StringView(text).toString(); }

// The portal names the session in a string; some versions send an object path.
QString objectPathText(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
  return value.toString();
}

// Each shortcut talks to the bus over a connection of its own, opened on the session bus the
// environment names at the time, so its signal subscriptions and its session end with it.
QDBusConnection openSessionBus(const QString& name) {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return QDBusConnection::connectToBus(address, name);
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

class PortalGlobalShortcut final : public QObject, public GlobalShortcut {
  Q_OBJECT

 public:
  PortalGlobalShortcut(Handler onEvent, std::function<void(bool)> onSettled, const ShortcutCombination& combination)
      : trigger_(QString::fromStdString(portalTrigger(combination))),
        connectionName_(QStringLiteral("growdeck-shortcut-portal-%1").arg(nextSerial())),
        bus_(openSessionBus(connectionName_)),
        onEvent_(std::move(onEvent)),
        onSettled_(std::move(onSettled)) {}

  ~PortalGlobalShortcut() override {
    closeSession();
    bus_.disconnectFromBus(connectionName_);
  }

  void start() {
    if (!bus_.isConnected()) {
      // Answered from the event loop, never from inside requestFromPortal: the caller must
      // hold the object before it hears about it.
      QTimer::singleShot(0, this, [this] { settle(false); });
      return;
    }
    // Responses are taken on any path: the portal answers on the path it predicts from our
    // token, but an older one answers on the path it returns, which a subscription made after
    // the reply could miss.
    bus_.connect(QString(), QString(), kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(QDBusMessage)));
    bus_.connect(QString(), kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
    bus_.connect(QString(), kPortalPath, kShortcutsInterface, QStringLiteral("Deactivated"), this,
                 SLOT(onDeactivated(QDBusMessage)));

    // Without a name the desktop cannot tell the user whose shortcut it is, nor remember the
    // choice. Only newer portals know the registry, and it must come before any other call;
    // its answer does not matter, so nobody waits for it.
    QDBusMessage registration = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistryInterface,
                                                               QStringLiteral("Register"));
    registration << qstr(kPortalAppId) << QVariantMap{};
    bus_.send(registration);

    const QString token = nextToken();
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), nextToken()}};
    sendRequest(call, Stage::CreatingSession, token);
  }

 private Q_SLOTS:
  void onResponse(const QDBusMessage& message) {
    if (stage_ != Stage::CreatingSession && stage_ != Stage::Binding) return;
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2) return;
    Response response{message.path(), message.service(), arguments.at(0).toUInt(),
                      qdbus_cast<QVariantMap>(arguments.at(1))};
    if (isOurRequest(response)) {
      handleResponse(response);
    } else if (returnedRequest_.isEmpty() && early_.size() < kMaxEarlyResponses) {
      early_.push_back(std::move(response));
    }
  }

  void onActivated(const QDBusMessage& message) {
    if (isOurShortcut(message)) onEvent_(ShortcutState::Pressed);
  }

  void onDeactivated(const QDBusMessage& message) {
    if (isOurShortcut(message)) onEvent_(ShortcutState::Released);
  }

 private:
  enum class Stage { Starting, CreatingSession, Binding, Bound, Failed };

  struct Response {
    QString path;
    QString sender;
    uint code = 0;
    QVariantMap results;
  };

  // Responses on paths not yet known to be ours; a few at most, for the one request under way.
  static constexpr std::size_t kMaxEarlyResponses = 8;

  static int nextSerial() {
    static std::atomic<int> serial{0};
    return ++serial;
  }

  // handle_token and session_handle_token must be unique per bus client and valid path elements.
  static QString nextToken() {
    static std::atomic<int> serial{0};
    return QStringLiteral("growdeck%1").arg(++serial);
  }

  void sendRequest(const QDBusMessage& call, Stage stage, const QString& token) {
    stage_ = stage;
    expectedRequest_ = QString::fromStdString(portalRequestPath(bus_.baseService().toStdString(), token.toStdString()));
    returnedRequest_.clear();
    early_.clear();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, stage](QDBusPendingCallWatcher* finished) {
      finished->deleteLater();
      const QDBusMessage reply = finished->reply();
      const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
      if (answered && portalName_.isEmpty()) portalName_ = reply.service();
      // The answer may already have come on the predicted path and moved us on.
      if (stage_ != stage) return;
      if (!answered) {
        settle(false);
        return;
      }
      returnedRequest_ = objectPathText(reply.arguments().at(0));
      for (const Response& response : std::vector<Response>(std::move(early_))) {
        if (stage_ == stage && isOurRequest(response)) handleResponse(response);
      }
      early_.clear();
    });
  }

  bool isOurRequest(const Response& response) const {
    if (!portalName_.isEmpty() && response.sender != portalName_) return false;
    return response.path == expectedRequest_ || (!returnedRequest_.isEmpty() && response.path == returnedRequest_);
  }

  void handleResponse(const Response& response) {
    // 0 is success; 1 the user cancelled; 2 the request ended some other way.
    if (portalName_.isEmpty()) portalName_ = response.sender;
    if (response.code != 0) {
      settle(false);
      return;
    }
    if (stage_ == Stage::CreatingSession) {
      session_ = objectPathText(response.results.value(QStringLiteral("session_handle")));
      if (session_.isEmpty()) {
        settle(false);
        return;
      }
      bind();
    } else if (stage_ == Stage::Binding) {
      settle(true);
    }
  }

  void bind() {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    const QList<PortalShortcutEntry> shortcuts{{qstr(kPortalShortcutId),
                                                {{QStringLiteral("description"), qstr(kPortalShortcutDescription)},
                                                 {QStringLiteral("preferred_trigger"), trigger_}}}};
    const QString token = nextToken();
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    // No parent window: ours is an XWayland window, which a Wayland portal cannot name.
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    sendRequest(call, Stage::Binding, token);
  }

  bool isOurShortcut(const QDBusMessage& message) const {
    if (stage_ != Stage::Bound || message.service() != portalName_) return false;
    const QVariantList arguments = message.arguments();
    return arguments.size() >= 2 && objectPathText(arguments.at(0)) == session_ &&
           arguments.at(1).toString() == qstr(kPortalShortcutId);
  }

  void settle(bool bound) {
    if (stage_ == Stage::Bound || stage_ == Stage::Failed) return;
    stage_ = bound ? Stage::Bound : Stage::Failed;
    if (!bound) closeSession();
    onSettled_(bound);
  }

  // The portal also ends the session when we leave the bus; closing it says so at once.
  void closeSession() {
    if (session_.isEmpty() || !bus_.isConnected()) return;
    bus_.send(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface, QStringLiteral("Close")));
    session_.clear();
  }

  // The shortcut Settings holds; the desktop may let the user pick another.
  QString trigger_;
  QString connectionName_;
  QDBusConnection bus_;
  Handler onEvent_;
  std::function<void(bool)> onSettled_;
  Stage stage_ = Stage::Starting;
  QString portalName_;  // the portal's unique name on the bus, from its first reply
  QString expectedRequest_;
  QString returnedRequest_;
  std::vector<Response> early_;
  QString session_;
};

}  // namespace

std::unique_ptr<GlobalShortcut> GlobalShortcut::requestFromPortal(Handler onEvent,
                                                                  std::function<void(bool bound)> onSettled,
                                                                  const ShortcutCombination& combination) {
  auto shortcut = std::make_unique<PortalGlobalShortcut>(std::move(onEvent), std::move(onSettled), combination);
  shortcut->start();
  return shortcut;
}

}  // namespace growdeck

#include "global_shortcut_portal.moc"
