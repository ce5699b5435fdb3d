#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <cerrno>

#include "capture/key_listener.h"
#include "capture/linux_key_table.h"
#include "capture/x11_connection.h"
#include "capture/x11_input.h"
#include "capture/x11_record_reader.h"

namespace growdeck {

namespace {

// X keycodes are the kernel's evdev codes shifted up by 8 (the X protocol reserves 0..7).
constexpr int kEvdevKeycodeOffset = 8;

void pushKeycode(int keycode, KeySourceContext& context) {
  const int code = keycode - kEvdevKeycodeOffset;
  if (code < 0) return;
  if (auto id = keyIdForEvdevCode(static_cast<unsigned>(code))) context.push(*id);
}

enum class Wake { Connection, Stop, ConnectionLost };

// Blocks until the X connection has data or the listener is asked to stop.
Wake waitForInput(Display* display, int stopFd) {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Wake::Stop;
    }
    if (fds[1].revents != 0) return Wake::Stop;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Wake::ConnectionLost;
    return Wake::Connection;
  }
}

// Raw events reach the root window whatever window has the focus and even during another
// client's grab. The server's autorepeat happens after them, so a held key shows once.
void watchRawKeyPresses(X11Connection& connection, KeySourceContext& context) {
  Display* display = connection.display();
  const auto xiOpcode = xinput22Opcode(display);
  if (!xiOpcode) {
    context.failed(connection.lost() ? kX11ConnectionLost : "the X server does not offer XInput 2.2");
    return;
  }
  unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(maskBits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof maskBits, maskBits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  // The round trip makes sure the selection is in force before anyone is told we listen.
  if (auto refusal = connection.check()) {
    context.failed(connection.lost() ? *refusal : "the X server refused raw key events: " + *refusal);
    return;
  }
  context.listening();

  for (bool hungUp = false; !hungUp;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != *xiOpcode) continue;
      if (!XGetEventData(display, &cookie)) continue;
      if (cookie.evtype == XI_RawKeyPress) {
        pushKeycode(static_cast<const XIRawEvent*>(cookie.data)->detail, context);
      }
      XFreeEventData(display, &cookie);
    }
    // Reading met the end of the connection: a server that went away over TCP shows this way.
    if (connection.lost()) break;
    if (auto error = connection.takeError()) context.ignored(*error);
    const Wake wake = waitForInput(display, context.stopFd());
    if (wake == Wake::Stop) return;
    // What the server sent before it hung up is still read, once.
    hungUp = wake == Wake::ConnectionLost;
  }
  context.stopped(kX11ConnectionLost);
}

void watchKeyPresses(X11KeyRoute route, KeySourceContext& context) {
  X11Connection connection;
  if (!connection.display()) {
    context.failed("cannot connect to the X server");
    return;
  }
  if (route == X11KeyRoute::Record && recordOffered(connection)) {
    readRecordedKeyPresses(connection, context);
  } else {
    watchRawKeyPresses(connection, context);
  }
}

}  // namespace

std::unique_ptr<KeyListener> startX11KeyListener(EmitKeyPress emitKeyPress, X11KeyRoute route) {
  // Here, on the thread that starts the listener, rather than on the listener's own thread:
  // the handlers are process-wide, and whoever swaps them for a moment does so on this thread.
  installX11ErrorHandlers();
  return std::make_unique<KeyListener>(
      [route](KeySourceContext& context) { watchKeyPresses(route, context); },
      std::move(emitKeyPress));
}

}  // namespace growdeck
