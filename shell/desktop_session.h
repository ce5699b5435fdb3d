#pragma once

#include <cstdlib>
#include <string_view>

namespace growdeck {

// True on a Wayland session: WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE is "wayland". The key
// listener, the host and the permission screen all decide by it, so it lives with the shell.
inline bool isWaylandSession(const char* waylandDisplay, const char* sessionType) {
  if (waylandDisplay && *waylandDisplay) return true;
  return sessionType && std::string_view(sessionType) == "wayland";
}

inline bool isWaylandSession() {
  return isWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
}

}  // namespace growdeck
