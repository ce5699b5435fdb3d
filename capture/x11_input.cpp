#include "capture/x11_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "capture/key_listener.h"
#include "capture/key_repeat.h"
#include "capture/linux_key_table.h"

namespace growdeck {

namespace {

// The X protocol reserves keycodes 0..7.
constexpr int kEvdevKeycodeOffset = 8;

}  // namespace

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

void selectRawKeyEvents(Display* display) {
  unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(maskBits, XI_RawKeyPress);
  XISetMask(maskBits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, sizeof maskBits, maskBits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
}

void pushKeycode(int keycode, KeySourceContext& context, bool isRepeat) {
  const int code = keycode - kEvdevKeycodeOffset;
  if (code < 0) return;
  if (auto id = keyIdForEvdevCode(static_cast<unsigned>(code)); id && pressCounts(*id, isRepeat)) context.push(*id);
}

}  // namespace growdeck
