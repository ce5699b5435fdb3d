#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "capture/key_listener.h"
#include "capture/key_repeat.h"
#include "capture/x11_connection.h"
#include "capture/x11_input.h"
#include "capture/x11_record_reader.h"

namespace growdeck {

namespace {

enum class Wake { Connection, Stop, ConnectionLost, Timeout };

// Blocks until the X connection has data, the listener is asked to stop or, when given, the
// deadline has come.
Wake waitForInput(Display* display, int stopFd,
                  std::optional<ServerClock::LocalClock::time_point> deadline = std::nullopt) {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ServerClock::LocalClock::now());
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
  if (XkbGetControls(display, XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask, keyboard) == Success &&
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

void pushRepeats(RepeatSchedule::Repeats repeats, KeySourceContext& context) {
  for (int i = 0; i < repeats.second; ++i) pushKeycode(static_cast<int>(repeats.first), context, true);
}

// Raw events reach the root window whatever window has the focus and even during another
// client's grab. The server's autorepeat happens after them, so a held key shows once there;
// its repeats are made here from the server's autorepeat settings, which are read again
// whenever they change, so that a held key counts as on the other routes. They are timed by
// the events' server times: a press and its release read together, by a listener that fell
// behind, still count the repeats the server made between them.
void watchRawKeyPresses(X11Connection& connection, KeySourceContext& context) {
  Display* display = connection.display();
  const auto xiOpcode = xinput22Opcode(display);
  if (!xiOpcode) {
    context.failed(connection.lost() ? kX11ConnectionLost : "the X server does not offer XInput 2.2");
    return;
  }
  selectRawKeyEvents(display);
  int xkbEvent = 0;
  const bool xkb = XkbQueryExtension(display, nullptr, &xkbEvent, nullptr, nullptr, nullptr);
  RepeatSchedule repeats;
  ServerClock serverClock;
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
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      const auto keycode = static_cast<unsigned>(raw->detail);
      const auto time = static_cast<ServerTime>(raw->time);
      if (cookie.evtype == XI_RawKeyPress) {
        serverClock.saw(time, ServerClock::LocalClock::now());
        pushRepeats(repeats.press(keycode, time), context);
        pushKeycode(raw->detail, context);
      } else if (cookie.evtype == XI_RawKeyRelease) {
        serverClock.saw(time, ServerClock::LocalClock::now());
        pushRepeats(repeats.release(keycode, time), context);
      }
      XFreeEventData(display, &cookie);
    }
    // Reading met the end of the connection: a server that went away over TCP shows this way.
    if (connection.lost()) break;
    if (auto error = connection.takeError()) context.ignored(*error);
    const auto due = repeats.nextDue();
    const Wake wake = waitForInput(display, context.stopFd(),
                                   due ? std::optional(serverClock.localTimeOf(*due)) : std::nullopt);
    if (wake == Wake::Stop) return;
    if (wake == Wake::Timeout) {
      // A release that came in meanwhile goes first: it ends the repeats.
      if (XPending(display) > 0) continue;
      if (const auto now = serverClock.at(ServerClock::LocalClock::now())) pushRepeats(repeats.takeDue(*now), context);
      continue;
    }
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
  return std::make_unique<KeyListener>([route](KeySourceContext& context) { watchKeyPresses(route, context); },
                                       std::move(emitKeyPress));
}

}  // namespace growdeck
