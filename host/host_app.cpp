/*
 * Builds the host around its message bridge, and on teardown ends the tray's key-count
 * subscription when one was set.
 */
#include "host/host_app.h"

#include <QMenu>
#include <QSettings>
#include <QSystemTrayIcon>

#include "host/active_window_watch.h"
#include "host/global_shortcut.h"
#include "host/settings_window.h"

namespace growdeck {

HostApp::HostApp(MessageBridge& messages) : bridge(messages) {}

HostApp::~HostApp() {
  if (stopFollowingKeysToday) stopFollowingKeysToday();
}

}  // namespace growdeck
