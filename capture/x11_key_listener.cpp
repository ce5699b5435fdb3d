#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <cerrno>

#include "capture/key_listener.h"
#include "capture/linux_key_table.h"
#include "capture/x11_input.h"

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
void watchRawKeyPresses(Display* display, KeySourceContext& context) {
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

  for (;;) {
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
    switch (waitForInput(display, context.stopFd())) {
      case Wake::Connection:
        continue;
      case Wake::Stop:
        XCloseDisplay(display);
        return;
      case Wake::ConnectionLost:
        // Any further Xlib call on a dead connection runs the I/O error handler, which ends
        // the process; the rest of the program finds out on its own.
        return;
    }
  }
}

bool recordOffered(Display* display) {
  int major = 0;
  int minor = 0;
  return XRecordQueryVersion(display, &major, &minor) != 0;
}

struct RecordState {
  KeySourceContext& context;
  bool started = false;
};

void onRecorded(XPointer closure, XRecordInterceptData* data) {
  auto& state = *reinterpret_cast<RecordState*>(closure);
  if (data->category == XRecordStartOfData) {
    state.started = true;
  } else if (data->category == XRecordFromServer && data->data_len > 0) {
    // A recorded device event is the wire form of the core event: type, then keycode.
    const auto* event = reinterpret_cast<const xEvent*>(data->data);
    if ((event->u.u.type & 0x7F) == KeyPress) pushKeycode(event->u.u.detail, state.context);
  }
  XRecordFreeData(data);
}

// RECORD sees the key events as the server processes them, before any client gets them and
// whatever window has the focus or holds a grab; that includes the presses the server's
// autorepeat generates while a key is held. It only observes.
void watchRecordedKeyPresses(Display* control, KeySourceContext& context) {
  Display* data = XOpenDisplay(DisplayString(control));
  if (!data) {
    XCloseDisplay(control);
    context.failed("cannot connect to the X server");
    return;
  }
  XRecordRange* range = XRecordAllocRange();
  range->device_events.first = KeyPress;
  range->device_events.last = KeyPress;
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext recording = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XFree(range);
  XSync(control, False);

  RecordState state{context};
  XRecordEnableContextAsync(data, recording, onRecorded, reinterpret_cast<XPointer>(&state));
  bool connected = true;
  while (connected) {
    XRecordProcessReplies(data);
    // The server says when recording has begun; only then are presses sure to be seen.
    if (state.started) {
      context.listening();
      state.started = false;
    }
    switch (waitForInput(data, context.stopFd())) {
      case Wake::Connection:
        continue;
      case Wake::Stop:
        connected = false;
        break;
      case Wake::ConnectionLost:
        return;  // see watchRawKeyPresses
    }
  }
  XRecordDisableContext(control, recording);
  XRecordFreeContext(control, recording);
  XSync(control, False);
  XCloseDisplay(data);
  XCloseDisplay(control);
}

void watchKeyPresses(X11KeyRoute route, KeySourceContext& context) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    context.failed("cannot connect to the X server");
    return;
  }
  if (route == X11KeyRoute::Record && recordOffered(display)) {
    watchRecordedKeyPresses(display, context);
  } else {
    watchRawKeyPresses(display, context);
  }
}

}  // namespace

std::unique_ptr<KeyListener> startX11KeyListener(EmitKeyPress emitKeyPress, X11KeyRoute route) {
  return std::make_unique<KeyListener>(
      [route](KeySourceContext& context) { watchKeyPresses(route, context); },
      std::move(emitKeyPress));
}

}  // namespace growdeck
