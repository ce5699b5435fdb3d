#pragma once

#include <string>

namespace growdeck {

// What the user is told when the show/hide shortcut does not work whichever window has focus:
// another program holds it, or a Wayland desktop did not bind it.

// How a hidden window can be brought back.
enum class WayBack {
  Tray,        // a left click on the tray icon, or its menu
  Shortcut,    // the show/hide shortcut
  StartAgain,  // only starting Growdeck again, which shows the running copy's window
};
WayBack wayBackAfterHiding(bool trayShown, bool shortcutWorks);

// The note on the window at start-up. `why` is the reason the shortcut does not work, as
// the registration gave it ("the shortcut Super+Shift+K is already taken by another
// program"). Without a tray it also says how a hidden window comes back.
std::string shortcutProblemNote(const std::string& why, bool trayShown);

// Asked before "Hide Window" when nothing but a new start would bring the window back.
std::string hideWithoutWayBackQuestion();

// Why the shortcut through the X server alone is not enough on a Wayland session.
std::string focusOnlyReason(const std::string& shortcutName);

// Said in Settings on a Wayland session, under the shortcut.
inline constexpr const char* kDesktopMayConfirmNote =
    "On Wayland the desktop binds this shortcut for Growdeck and may ask you to confirm it or to pick another.";

}  // namespace growdeck
