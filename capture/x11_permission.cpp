#include <X11/Xlib.h>

#include "capture/permission.h"
#include "capture/x11_input.h"

namespace growdeck {

bool xServerOffersXInput22() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool offered = xinput22Opcode(display).has_value();
  XCloseDisplay(display);
  return offered;
}

}  // namespace growdeck
