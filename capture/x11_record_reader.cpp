#include "capture/x11_record_reader.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "capture/x11_input.h"

namespace growdeck {

namespace {

// A recorded device event is the 32-byte wire form of the core event: type, keycode,
// sequence number, then the server time.
constexpr int kEventBytes = 32;
constexpr int kTimeOffset = 4;
// A recorded press waits this long for the raw events of the same moment before it is
// judged: the two arrive on different connections.
constexpr std::chrono::milliseconds kRecordedPressWait{100};

// The categories of intercepted data, from the RECORD protocol.
enum Category : std::uint8_t { FromServer = 0, StartOfData = 4, EndOfData = 5 };

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection connect(const char* displayName) {
  Connection connection(xcb_connect(displayName, nullptr));
  if (xcb_connection_has_error(connection.get())) return nullptr;
  return connection;
}

// In Xlib's words, like every other error the listener reports.
std::string errorText(X11Connection& control, const xcb_generic_error_t& error) {
  char text[160] = {};
  XGetErrorText(control.display(), error.error_code, text, sizeof text);
  return text;
}

// The server's clock is 32 bits of milliseconds and wraps; times are compared by difference.
bool before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

// Tells the server's repeats from the presses among the recorded ones.
class Repeats {
 public:
  void rawPress(int keycode, std::uint32_t time) {
    Hold& hold = holds_[keycode];
    hold.press = time;
    hold.held = true;
    noteRaw(time);
  }
  void rawRelease(int keycode, std::uint32_t time) {
    Hold& hold = holds_[keycode];
    hold.release = time;
    hold.held = false;
    noteRaw(time);
  }
  void recorded(int keycode, std::uint32_t time) {
    pending_.push_back({keycode, time, std::chrono::steady_clock::now()});
  }
  // Judges the recorded presses whose moment the raw events have passed, or that waited long
  // enough; the repeats among them are pushed.
  void judge(KeySourceContext& context) {
    const auto now = std::chrono::steady_clock::now();
    while (!pending_.empty()) {
      const Recorded& press = pending_.front();
      const bool rawPassed = seenRaw_ && !before(latestRaw_, press.time);
      if (!rawPassed && now - press.arrived < kRecordedPressWait) return;
      if (isRepeat(press)) pushKeycode(press.keycode, context, true);
      pending_.pop_front();
    }
  }
  bool waiting() const { return !pending_.empty(); }

 private:
  struct Hold {
    std::uint32_t press = 0;
    std::uint32_t release = 0;
    bool held = false;
  };
  struct Recorded {
    int keycode;
    std::uint32_t time;
    std::chrono::steady_clock::time_point arrived;
  };

  // The press itself carries the raw press's time; a repeat comes later within the hold.
  bool isRepeat(const Recorded& press) const {
    const auto found = holds_.find(press.keycode);
    if (found == holds_.end()) return false;
    const Hold& hold = found->second;
    if (!before(hold.press, press.time)) return false;
    return hold.held || before(press.time, hold.release);
  }
  void noteRaw(std::uint32_t time) {
    if (!seenRaw_ || before(latestRaw_, time)) latestRaw_ = time;
    seenRaw_ = true;
  }

  std::unordered_map<int, Hold> holds_;
  std::deque<Recorded> pending_;
  std::uint32_t latestRaw_ = 0;
  bool seenRaw_ = false;
};

void takeRecorded(const xcb_record_enable_context_reply_t& reply, Repeats& repeats) {
  const std::uint8_t* data = xcb_record_enable_context_data(&reply);
  const int length = xcb_record_enable_context_data_length(&reply);
  // One reply may carry several events.
  for (int at = 0; at + kEventBytes <= length; at += kEventBytes) {
    if ((data[at] & 0x7F) != KeyPress) continue;
    std::uint32_t time = 0;
    for (int byte = 3; byte >= 0; --byte) time = (time << 8) | data[at + kTimeOffset + byte];
    if (reply.client_swapped) time = __builtin_bswap32(time);
    repeats.recorded(data[at + 1], time);
  }
}

void takeRawEvents(Display* display, int xiOpcode, Repeats& repeats, KeySourceContext& context) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode) continue;
    if (!XGetEventData(display, &cookie)) continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const auto time = static_cast<std::uint32_t>(raw->time);
    if (cookie.evtype == XI_RawKeyPress) {
      repeats.rawPress(raw->detail, time);
      pushKeycode(raw->detail, context);
    } else if (cookie.evtype == XI_RawKeyRelease) {
      repeats.rawRelease(raw->detail, time);
    }
    XFreeEventData(display, &cookie);
  }
}

enum class Wake { Input, Stop, Hangup, Timeout };

Wake waitForInput(Display* control, xcb_connection_t* data, int stopFd, bool soon) {
  pollfd fds[3] = {
      {ConnectionNumber(control), POLLIN, 0}, {xcb_get_file_descriptor(data), POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, 3, soon ? static_cast<int>(kRecordedPressWait.count()) : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wake::Stop;
    }
    if (ready == 0) return Wake::Timeout;
    if (fds[2].revents != 0) return Wake::Stop;
    for (const pollfd& fd : {fds[0], fds[1]}) {
      if ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Wake::Hangup;
    }
    return Wake::Input;
  }
}

// Reads both streams until asked to stop (true) or until the recording or a connection
// ended (false, said through `context`).
bool readStreams(X11Connection& control, int xiOpcode, xcb_connection_t* data,
                 xcb_record_enable_context_cookie_t enabling, KeySourceContext& context) {
  Repeats repeats;
  bool listening = false;
  const auto ended = [&](const std::string& reason) {
    if (listening) {
      context.stopped(reason);
    } else {
      context.failed(reason);
    }
    return false;
  };
  for (bool hungUp = false;;) {
    takeRawEvents(control.display(), xiOpcode, repeats, context);
    // Everything xcb has already read, then what the socket holds now.
    for (;;) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (!xcb_poll_for_reply(data, enabling.sequence, &reply, &error)) break;
      if (error) {
        const std::string text = errorText(control, *error);
        std::free(error);
        if (!listening) return ended("the X server refused to record key presses: " + text);
        context.ignored(text);
        continue;
      }
      // The request is complete: the server ended the recording, or the connection broke.
      if (!reply) return ended(kX11ConnectionLost);
      const auto* recorded = static_cast<const xcb_record_enable_context_reply_t*>(reply);
      if (recorded->category == StartOfData && !listening) {
        // The server says when recording has begun; only then are presses sure to be seen.
        listening = true;
        context.listening();
      } else if (recorded->category == FromServer) {
        takeRecorded(*recorded, repeats);
      }
      const bool endOfData = recorded->category == EndOfData;
      std::free(reply);
      if (endOfData) return ended(kX11ConnectionLost);
    }
    repeats.judge(context);
    if (control.lost() || xcb_connection_has_error(data) || hungUp) return ended(kX11ConnectionLost);
    if (auto error = control.takeError()) context.ignored(*error);
    const Wake wake = waitForInput(control.display(), data, context.stopFd(), repeats.waiting());
    if (wake == Wake::Stop) return true;
    // What the server sent before it hung up is still read, once.
    hungUp = wake == Wake::Hangup;
  }
}

}  // namespace

bool recordOffered(X11Connection& connection) {
  int major = 0;
  int minor = 0;
  return XRecordQueryVersion(connection.display(), &major, &minor) != 0;
}

void readRecordedKeyPresses(X11Connection& control, KeySourceContext& context) {
  Display* display = control.display();
  const auto xiOpcode = xinput22Opcode(display);
  if (!xiOpcode) {
    context.failed(control.lost() ? kX11ConnectionLost : "the X server does not offer XInput 2.2");
    return;
  }
  Connection data = connect(DisplayString(display));
  if (!data) {
    context.failed("cannot connect to the X server");
    return;
  }
  selectRawKeyEvents(display);
  if (auto refusal = control.check()) {
    context.failed(control.lost() ? *refusal : "the X server refused raw key events: " + *refusal);
    return;
  }
  XRecordRange* range = XRecordAllocRange();
  if (!range) {
    context.failed("out of memory");
    return;
  }
  range->device_events.first = KeyPress;
  range->device_events.last = KeyPress;
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext recording = XRecordCreateContext(display, 0, &clients, 1, &range, 1);
  XFree(range);
  if (auto refusal = control.check()) {
    context.failed(control.lost() ? *refusal : "the X server refused to record key presses: " + *refusal);
    return;
  }
  const auto enabling = xcb_record_enable_context(data.get(), static_cast<xcb_record_context_t>(recording));
  xcb_flush(data.get());
  if (readStreams(control, *xiOpcode, data.get(), enabling, context)) XRecordDisableContext(display, recording);
  if (control.lost()) return;
  XRecordFreeContext(display, recording);
  XSync(display, False);
}

}  // namespace growdeck
