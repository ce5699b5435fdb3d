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

// How the key listener reaches the keys: through the X server, or through the kernel's input
// devices on a Wayland session (no Wayland protocol lets a client see other programs' keys).
// The listener, the permission check and the permission screen's texts all follow this one
// choice.
enum class KeyBackend { X11, Evdev };

inline KeyBackend sessionKeyBackend() { return isWaylandSession() ? KeyBackend::Evdev : KeyBackend::X11; }

}  // namespace growdeck
