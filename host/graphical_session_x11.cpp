/*
 * Probes the display that DISPLAY names by opening and at once closing it.
 */
#include <X11/Xlib.h>

#include "host/graphical_session.h"

namespace growdeck {

bool x11_display_opens() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace growdeck
