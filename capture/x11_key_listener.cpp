#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <cerrno>

#include "capture/key_listener.h"
#include "capture/linux_key_table.h"
#include "capture/x11_input.h"

namespace growdeck {

namespace {

// X keycodes are the kernel's evdev codes shifted up by 8 (the X protocol reserves 0..7).
constexpr int kEvdevKeycodeOffset = 8;

void handleEvent(Display* display, int xiOpcode, XEvent& event, KeySourceContext& context) {
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != xiOpcode) return;
  if (!XGetEventData(display, &cookie)) return;
  if (cookie.evtype == XI_RawKeyPress) {
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const int code = raw->detail - kEvdevKeycodeOffset;
    if (code >= 0) {
      if (auto id = keyIdForEvdevCode(static_cast<unsigned>(code))) context.push(*id);
    }
  }
  XFreeEventData(display, &cookie);
}

// Raw events reach the root window whatever window has the focus and even during another
// client's grab, and they are only observed: no other client loses or waits for a key.
void watchRawKeyPresses(KeySourceContext& context) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    context.failed("cannot connect to the X server");
    return;
  }
  const auto xiOpcode = xinput22Opcode(display);
  if (!xiOpcode) {
    XCloseDisplay(display);
    context.failed("the X server does not offer XInput 2.2");
    return;
  }

  unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(maskBits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof maskBits, maskBits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  // The round trip makes sure the selection is in force before anyone is told we listen.
  XSync(display, False);
  context.listening();

  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {context.stopFd(), POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      handleEvent(display, *xiOpcode, event, context);
    }
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      // The server is gone. Any further Xlib call on this connection would run the I/O
      // error handler, which ends the process; the rest of the program finds out on its own.
      return;
    }
  }
  XCloseDisplay(display);
}

}  // namespace

std::unique_ptr<KeyListener> startX11KeyListener(EmitKeyPress emitKeyPress) {
  return std::make_unique<KeyListener>(watchRawKeyPresses, std::move(emitKeyPress));
}

}  // namespace growdeck
