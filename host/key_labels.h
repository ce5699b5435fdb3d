#pragma once

#include <memory>

#include <QObject>

#include "capture/keyboard_layout.h"

namespace growdeck {

class MessageBridge;

// Tells the UI what the board's keys read in the user's keyboard layout: the event
// "key-labels" with {"labels": {"KeyA": "Q", ...}}, once now and again whenever the X server's
// layout changes (setxkbmap, a layout switch). Without an X server the session's configured
// layout is sent once. Watching ends with the returned object.
std::unique_ptr<QObject> start_key_label_watch(MessageBridge& bridge);

// What the keys read now, as the running program would show them: the X server's layout when
// one can be reached, else the session's configured layout. Needs no display.
KeyLabelMap current_key_labels();

}  // namespace growdeck
