/*
 * Decides from raw environment values whether Qt's window needs an X display, and words the single
 * line given when no usable graphical session is found.
 */
#include "host/graphical_session.h"

#include <string_view>

namespace growdeck {

bool qt_uses_x_display(const char* qtPlatform) {
  if (!qtPlatform || !*qtPlatform) return true;
  // A platform may carry its options after a colon: "xcb:nograb".
  const std::string_view platform(qtPlatform);
  // Without a colon find gives npos and the whole value is compared: "xcb:nograb" counts as X,
  // "wayland" does not.
  return platform.substr(0, platform.find(':')) == "xcb";
}

std::string no_session_message(const char* display, const char* waylandDisplay) {
  const std::string start = "growdeck: Growdeck needs a graphical session (X11 or Wayland) and found none";
  // A set DISPLAY is reported first, even when WAYLAND_DISPLAY is set too.
  if (display && *display) return start + ": the X display '" + display + "' cannot be opened";
  if (waylandDisplay && *waylandDisplay) {
    return start + " it can use: its window runs through XWayland, and the Wayland session '" +
           waylandDisplay + "' offers no X display (DISPLAY is not set)";
  }
  return start + ": neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace growdeck
