/*
 * Chooses how a hidden window can come back and words the notes about a shortcut that does not
 * work; wayBackAfterHiding checks the tray first, then the shortcut, and otherwise falls back to a
 * new start.
 */
#include "host/shortcut_notice.h"

namespace growdeck {

WayBack wayBackAfterHiding(bool trayShown, bool shortcutWorks) {
  if (trayShown) return WayBack::Tray;
  if (shortcutWorks) return WayBack::Shortcut;
  return WayBack::StartAgain;
}

std::string shortcutProblemNote(const std::string& why, bool trayShown) {
  std::string note = "The show/hide shortcut does not work: " + why + ". Record another in Settings\u2026";
  // The note is given only when the shortcut fails, so shortcutWorks is false and the added
  // sentence depends on the tray alone.
  if (wayBackAfterHiding(trayShown, false) == WayBack::StartAgain)
    note += " Until then, a hidden window comes back when you start Growdeck again.";
  return note;
}

std::string hideWithoutWayBackQuestion() {
  return "There is no tray icon here and the show/hide shortcut does not work, so nothing on the screen will "
         "show the window again. To bring it back, start Growdeck again.";
}

std::string focusOnlyReason(const std::string& shortcutName) {
  return "the desktop did not bind " + shortcutName +
         " (no GlobalShortcuts portal, or it was refused), so it works only while Growdeck has focus";
}

}  // namespace growdeck
