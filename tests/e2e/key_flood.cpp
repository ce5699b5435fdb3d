// Key presses in bulk through XTest, and an independent count of them.
//   key_flood send <presses> <per second>   presses and releases A at the given pace
//   key_flood count <ready file>            counts presses of A through XInput 2 raw events
//                                           until SIGTERM, then prints the count; writes the
//                                           ready file once it is counting
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t stopping = 0;

void onTerm(int) { stopping = 1; }

int send(Display* display, long presses, long perSecond) {
  const KeyCode code = XKeysymToKeycode(display, XK_a);
  // Paced in batches of ten: sleeping between single presses would cost more than it waits.
  constexpr long kBatch = 10;
  const auto start = std::chrono::steady_clock::now();
  for (long sent = 0; sent < presses;) {
    for (long i = 0; i < kBatch && sent < presses; ++i, ++sent) {
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XFlush(display);
    const auto due = start + std::chrono::microseconds(sent * 1000000 / perSecond);
    std::this_thread::sleep_until(due);
  }
  XSync(display, False);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("sent %ld presses in %.2f s (%.0f/s)\n", presses, seconds, presses / seconds);
  return 0;
}

int count(Display* display, const char* readyFile) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    std::fprintf(stderr, "no XInput 2.2\n");
    return 1;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  std::ofstream(readyFile) << "ready\n";
  const KeyCode code = XKeysymToKeycode(display, XK_a);
  long presses = 0;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  while (!stopping) {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode || !XGetEventData(display, &e.xcookie))
        continue;
      if (e.xcookie.evtype == XI_RawKeyPress && static_cast<XIRawEvent*>(e.xcookie.data)->detail == code) ++presses;
      XFreeEventData(display, &e.xcookie);
    }
    poll(&fd, 1, 100);
  }
  std::printf("%ld\n", presses);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "send") == 0) return send(display, std::atol(argv[2]), std::atol(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) {
    struct sigaction action {};
    action.sa_handler = onTerm;
    sigaction(SIGTERM, &action, nullptr);
    return count(display, argv[2]);
  }
  std::fprintf(stderr, "usage: key_flood send <presses> <per second> | key_flood count <ready file>\n");
  return 2;
}
