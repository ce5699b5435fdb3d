#include "capture/x11_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace growdeck {

std::optional<int> xinput22Opcode(Display* display) {
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
    return std::nullopt;
  }
  int major = 2;
  int minor = 2;
  // The server answers with the highest version it supports up to the one asked for.
  if (XIQueryVersion(display, &major, &minor) != Success) return std::nullopt;
  if (major < 2 || (major == 2 && minor < 2)) return std::nullopt;
  return opcode;
}

}  // namespace growdeck
