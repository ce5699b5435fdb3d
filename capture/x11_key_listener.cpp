#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "capture/key_listener.h"
#include "capture/key_repeat.h"
#include "capture/linux_key_table.h"
#include "capture/x11_connection.h"
#include "capture/x11_input.h"

namespace growdeck {

namespace {

// X keycodes are the kernel's evdev codes shifted up by 8 (the X protocol reserves 0..7).
constexpr int kEvdevKeycodeOffset = 8;

// Pushes the key's id when the press counts (a repeat of a modifier does not).
void pushKeycode(int keycode, KeySourceContext& context, bool isRepeat = false) {
  const int code = keycode - kEvdevKeycodeOffset;
  if (code < 0) return;
  if (auto id = keyIdForEvdevCode(static_cast<unsigned>(code)); id && pressCounts(*id, isRepeat)) context.push(*id);
}

enum class Wake { Connection, Stop, ConnectionLost, Timeout };

// Blocks until the X connection has data, the listener is asked to stop or, when given, the
// deadline has come.
Wake waitForInput(Display* display, int stopFd,
                  std::optional<RepeatSchedule::Clock::time_point> deadline = std::nullopt) {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - RepeatSchedule::Clock::now());
      timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    const int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wake::Stop;
    }
    if (ready == 0) return Wake::Timeout;
    if (fds[1].revents != 0) return Wake::Stop;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Wake::ConnectionLost;
    return Wake::Connection;
  }
}

// The server's autorepeat settings for the core keyboard; the defaults if it will not say.
RepeatSettings readRepeatSettings(Display* display) {
  RepeatSettings settings;
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return settings;
  if (XkbGetControls(display, XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask, keyboard) ==
          Success &&
      keyboard->ctrls) {
    const XkbControlsRec& controls = *keyboard->ctrls;
    settings.enabled = (controls.enabled_ctrls & XkbRepeatKeysMask) != 0;
    settings.delay = std::chrono::milliseconds(controls.repeat_delay);
    settings.interval = std::chrono::milliseconds(controls.repeat_interval);
    for (unsigned keycode = 0; keycode < settings.perKey.size(); ++keycode) {
      settings.perKey[keycode] = (controls.per_key_repeat[keycode / 8] >> (keycode % 8)) & 1;
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return settings;
}

// Raw events reach the root window whatever window has the focus and even during another
// client's grab. The server's autorepeat happens after them, so a held key shows once there;
// its repeats are made here from the server's autorepeat settings, which are read again
// whenever they change, so that a held key counts as on the other routes.
void watchRawKeyPresses(X11Connection& connection, KeySourceContext& context) {
  Display* display = connection.display();
  const auto xiOpcode = xinput22Opcode(display);
  if (!xiOpcode) {
    context.failed(connection.lost() ? kX11ConnectionLost : "the X server does not offer XInput 2.2");
    return;
  }
  unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(maskBits, XI_RawKeyPress);
  XISetMask(maskBits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, sizeof maskBits, maskBits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  int xkbEvent = 0;
  const bool xkb = XkbQueryExtension(display, nullptr, &xkbEvent, nullptr, nullptr, nullptr);
  RepeatSchedule repeats;
  if (xkb) {
    const unsigned long controls = XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask;
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbControlsNotify, controls, controls);
    repeats.setSettings(readRepeatSettings(display));
  } else {
    RepeatSettings off;
    off.enabled = false;
    repeats.setSettings(off);
  }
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
      if (xkb && event.type == xkbEvent) {
        repeats.setSettings(readRepeatSettings(display));
        continue;
      }
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != *xiOpcode) continue;
      if (!XGetEventData(display, &cookie)) continue;
      const int keycode = static_cast<const XIRawEvent*>(cookie.data)->detail;
      if (cookie.evtype == XI_RawKeyPress) {
        pushKeycode(keycode, context);
        repeats.press(static_cast<unsigned>(keycode), RepeatSchedule::Clock::now());
      } else if (cookie.evtype == XI_RawKeyRelease) {
        repeats.release(static_cast<unsigned>(keycode));
      }
      XFreeEventData(display, &cookie);
    }
    // Reading met the end of the connection: a server that went away over TCP shows this way.
    if (connection.lost()) break;
    if (auto error = connection.takeError()) context.ignored(*error);
    const Wake wake = waitForInput(display, context.stopFd(), repeats.nextDue());
    if (wake == Wake::Stop) return;
    if (wake == Wake::Timeout) {
      const auto [keycode, count] = repeats.takeDue(RepeatSchedule::Clock::now());
      for (int i = 0; i < count; ++i) pushKeycode(static_cast<int>(keycode), context, true);
      continue;
    }
    // What the server sent before it hung up is still read, once.
    hungUp = wake == Wake::ConnectionLost;
  }
  context.stopped(kX11ConnectionLost);
}

bool recordOffered(Display* display) {
  int major = 0;
  int minor = 0;
  return XRecordQueryVersion(display, &major, &minor) != 0;
}

struct RecordState {
  KeySourceContext& context;
  bool started = false;
  HeldKeys held;
};

void onRecorded(XPointer closure, XRecordInterceptData* data) {
  auto& state = *reinterpret_cast<RecordState*>(closure);
  if (data->category == XRecordStartOfData) {
    state.started = true;
  } else if (data->category == XRecordFromServer && data->data_len > 0) {
    // A recorded device event is the wire form of the core event: type, then keycode.
    const auto* event = reinterpret_cast<const xEvent*>(data->data);
    const int type = event->u.u.type & 0x7F;
    const unsigned keycode = event->u.u.detail;
    const std::uint32_t time = event->u.keyButtonPointer.time;
    if (type == KeyPress) pushKeycode(static_cast<int>(keycode), state.context, state.held.press(keycode, time));
    if (type == KeyRelease) state.held.release(keycode, time);
  }
  XRecordFreeData(data);
}

// Reads what the server records until the listener is asked to stop. False if the data
// connection was lost or the server would not record; the reason has been given.
bool readRecording(X11Connection& data, XRecordContext recording, KeySourceContext& context) {
  RecordState state{context, false, {}};
  // Waits for the server's first answer, which is an error if the server refuses.
  if (!XRecordEnableContextAsync(data.display(), recording, onRecorded, reinterpret_cast<XPointer>(&state))) {
    const auto error = data.takeError();
    context.failed(data.lost() ? kX11ConnectionLost
                   : error     ? "the X server refused to record key presses: " + *error
                               : "the X server refused to record key presses");
    return false;
  }
  bool listening = false;
  const auto connectionLost = [&] {
    if (listening) {
      context.stopped(kX11ConnectionLost);
    } else {
      context.failed(kX11ConnectionLost);
    }
    return false;
  };
  for (bool hungUp = false; !hungUp;) {
    XRecordProcessReplies(data.display());
    if (data.lost()) return connectionLost();
    if (auto error = data.takeError()) {
      if (!listening) {
        context.failed("the X server refused to record key presses: " + *error);
        return false;
      }
      context.ignored(*error);
    }
    // The server says when recording has begun; only then are presses sure to be seen.
    if (state.started && !listening) {
      listening = true;
      context.listening();
    }
    const Wake wake = waitForInput(data.display(), context.stopFd());
    if (wake == Wake::Stop) return true;
    // What the server sent before it hung up is still read, once: the presses, and the end of
    // the recording, without which Xlib keeps the recording's state for good.
    hungUp = wake == Wake::ConnectionLost;
  }
  return connectionLost();
}

// RECORD sees the key events as the server processes them, before any client gets them and
// whatever window has the focus or holds a grab; that includes the presses the server's
// autorepeat generates while a key is held. It only observes. The recording is set up on one
// connection and read on a second, which does nothing else.
void watchRecordedKeyPresses(X11Connection& control, KeySourceContext& context) {
  X11Connection data(DisplayString(control.display()));
  if (!data.display()) {
    context.failed("cannot connect to the X server");
    return;
  }
  XRecordRange* range = XRecordAllocRange();
  if (!range) {
    context.failed("out of memory");
    return;
  }
  // Releases too: they tell a repeat of a held key from a new press.
  range->device_events.first = KeyPress;
  range->device_events.last = KeyRelease;
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext recording = XRecordCreateContext(control.display(), 0, &clients, 1, &range, 1);
  XFree(range);
  if (auto refusal = control.check()) {
    context.failed(control.lost() ? *refusal : "the X server refused to record key presses: " + *refusal);
    return;
  }
  if (readRecording(data, recording, context)) XRecordDisableContext(control.display(), recording);
  if (control.lost()) return;
  XRecordFreeContext(control.display(), recording);
  XSync(control.display(), False);
}

void watchKeyPresses(X11KeyRoute route, KeySourceContext& context) {
  X11Connection connection;
  if (!connection.display()) {
    context.failed("cannot connect to the X server");
    return;
  }
  if (route == X11KeyRoute::Record && recordOffered(connection.display())) {
    watchRecordedKeyPresses(connection, context);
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
