#include "host/wayland_session.h"

#include <cstdlib>
#include <string>

#include "shell/desktop_session.h"

namespace growdeck {

std::optional<std::string_view> forcedQtPlatform(const char* waylandDisplay, const char* sessionType,
                                                 const char* qtPlatform) {
  // Qt treats an empty QT_QPA_PLATFORM as unset, so an empty value is no choice of the user's.
  if (qtPlatform && *qtPlatform) return std::nullopt;
  if (!isWaylandSession(waylandDisplay, sessionType)) return std::nullopt;
  return "xcb";
}

void chooseQtPlatform() {
  if (auto platform = forcedQtPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                                       std::getenv("QT_QPA_PLATFORM"))) {
    ::setenv("QT_QPA_PLATFORM", std::string(*platform).c_str(), 1);
  }
}

ShortcutOutcome shortcutOutcome(bool registered, bool waylandSession) {
  return {.focusOnly = waylandSession, .runWithout = !registered && !waylandSession};
}

}  // namespace growdeck
