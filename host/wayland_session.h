#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace growdeck {

// The Qt platform plugin to force before Qt starts, or nothing to leave Qt's choice alone.
// On a Wayland session the window runs through XWayland ("xcb"): the tray, the always-on-top
// flag and the global shortcut are X11 mechanisms. A QT_QPA_PLATFORM the user set wins.
// Arguments are the raw environment values (null when unset).
std::optional<std::string_view> forcedQtPlatform(const char* waylandDisplay, const char* sessionType,
                                                 const char* qtPlatform);

// Sets QT_QPA_PLATFORM from forcedQtPlatform and the process environment. Call before the
// QApplication exists.
void chooseQtPlatform();

// What start-up does with the toggle shortcut's registration.
struct ShortcutOutcome {
  bool focusOnly = false;   // the grab alone works only while the window has focus: ask the
                            // desktop's portal, and say so once if it cannot help
  bool runWithout = false;  // another program holds it: run on with the menus and say so once
};

// Through XWayland a grabbed key fires only while an X window has focus, so on a Wayland
// session the grab is a convenience: a refused grab does not stop the program, the desktop's
// GlobalShortcuts portal is asked instead, and without it the user is told once what to expect.
// On X11 a window manager or another program holding the combination costs the shortcut, not
// the start (a second copy of Growdeck never gets this far: see single_instance.h).
ShortcutOutcome shortcutOutcome(bool registered, bool waylandSession);

// The one line on standard error when the desktop did not bind the shortcut.
inline std::string shortcutFocusOnlyNote(const std::string& shortcutName) {
  return "The shortcut " + shortcutName + " works only while Growdeck has focus on this Wayland session.";
}

}  // namespace growdeck
