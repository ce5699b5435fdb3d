#include "capture/x11_connection.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

// Xlib's own handler, which prints the error and ends the process. It is what XSetErrorHandler
// hands back when nobody has installed a handler before.
extern "C" int _XDefaultError(Display* display, XErrorEvent* event);

namespace growdeck {
namespace {

struct ErrorCodes {
  int code = 0;
  int request = 0;
  int minor = 0;
};

struct Watched {
  Display* display = nullptr;
  const X11Connection* owner = nullptr;
  std::optional<ErrorCodes> firstError;
  bool lost = false;
};

// A handful of connections at most; Xlib may call the handlers from any thread that uses one.
std::mutex watchedMutex;
std::vector<Watched> watched;
// Set just after ours are in place; an error on another connection in between is only written.
std::atomic<XErrorHandler> previousErrorHandler = nullptr;
std::atomic<XIOErrorHandler> previousIOErrorHandler = nullptr;

Watched* findWatched(Display* display) {
  auto found = std::find_if(watched.begin(), watched.end(),
                            [display](const Watched& entry) { return entry.display == display; });
  return found == watched.end() ? nullptr : &*found;
}

int onProtocolError(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(watchedMutex);
    if (Watched* entry = findWatched(display)) {
      if (!entry->firstError) entry->firstError = ErrorCodes{event->error_code, event->request_code, event->minor_code};
      return 0;
    }
  }
  const XErrorHandler previous = previousErrorHandler;
  if (previous && previous != _XDefaultError) return previous(display, event);
  // Xlib's default would end the process over a request that failed.
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "X error ignored: %s, request %d.%d\n", text, event->request_code, event->minor_code);
  return 0;
}

bool markLost(Display* display) {
  std::lock_guard lock(watchedMutex);
  Watched* entry = findWatched(display);
  if (entry) entry->lost = true;
  return entry != nullptr;
}

// Xlib calls this first and then the connection's exit handler; returning from both makes the
// Xlib call that met the broken connection return to its caller.
int onConnectionBroken(Display* display) {
  if (markLost(display)) return 0;
  const XIOErrorHandler previous = previousIOErrorHandler;
  return previous ? previous(display) : 0;
}

void afterConnectionBroken(Display* display, void*) { markLost(display); }

}  // namespace

void installX11ErrorHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    previousErrorHandler = XSetErrorHandler(onProtocolError);
    previousIOErrorHandler = XSetIOErrorHandler(onConnectionBroken);
  });
}

X11Connection::X11Connection(const char* name) {
  installX11ErrorHandlers();
  display_ = XOpenDisplay(name);
  if (!display_) return;
  {
    std::lock_guard lock(watchedMutex);
    // Xlib may hand out the address of a Display that another thread has just closed but not
    // yet stopped watching.
    std::erase_if(watched, [this](const Watched& entry) { return entry.display == display_; });
    watched.push_back(Watched{display_, this, std::nullopt, false});
  }
  XSetIOErrorExitHandler(display_, afterConnectionBroken, nullptr);
}

X11Connection::~X11Connection() {
  if (!display_) return;
  // Closing talks to the server once more, so the connection stays watched until it is closed.
  XCloseDisplay(display_);
  std::lock_guard lock(watchedMutex);
  std::erase_if(watched, [this](const Watched& entry) { return entry.owner == this; });
}

bool X11Connection::lost() const {
  std::lock_guard lock(watchedMutex);
  const Watched* entry = findWatched(display_);
  return entry && entry->lost;
}

std::optional<std::string> X11Connection::check() {
  XSync(display_, False);
  if (lost()) return kX11ConnectionLost;
  return takeError();
}

std::optional<std::string> X11Connection::takeError() {
  std::optional<ErrorCodes> error;
  {
    std::lock_guard lock(watchedMutex);
    if (Watched* entry = findWatched(display_)) error = std::exchange(entry->firstError, std::nullopt);
  }
  if (!error) return std::nullopt;
  char text[160] = {};
  XGetErrorText(display_, error->code, text, sizeof text);
  return std::string(text);
}

}  // namespace growdeck
