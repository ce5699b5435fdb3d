#pragma once

#include <memory>

#include <QObject>

namespace growdeck {

class MessageBridge;

// Tells the UI what the board's keys read in the user's keyboard layout: the event
// "key-labels" with {"labels": {"KeyA": "Q", ...}}, once now and again whenever the X server's
// layout changes (setxkbmap, a layout switch). Without an X server the session's configured
// layout is sent once. Watching ends with the returned object.
std::unique_ptr<QObject> start_key_label_watch(MessageBridge& bridge);

}  // namespace growdeck
