#pragma once

#include <string>

namespace growdeck {

// Whether Qt's window goes through an X display: with the xcb platform, and with Qt's own
// choice when none is set (chooseQtPlatform has set xcb on Wayland sessions by then). Another
// platform the user chose (offscreen, vnc, wayland) is left for Qt to open. qtPlatform is the
// raw QT_QPA_PLATFORM value, null when unset.
bool qt_uses_x_display(const char* qtPlatform);

// Opens and closes the X display that DISPLAY names: whether Qt will be able to. Without this
// look first, Qt aborts with advice to reinstall the program.
bool x11_display_opens();

// The one line to say when no display could be opened, from the raw DISPLAY and
// WAYLAND_DISPLAY values (null when unset).
std::string no_session_message(const char* display, const char* waylandDisplay);

}  // namespace growdeck
