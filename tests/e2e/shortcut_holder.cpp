// A small X client that takes Super+Shift+K before Growdeck does, the way a window manager
// with that binding would, and holds it until it is killed. Prints "held" once it has it.
#include <cstdio>
#include <initializer_list>

#include <X11/Xlib.h>
#include <X11/keysym.h>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "shortcut_holder: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int key = XKeysymToKeycode(display, XK_k);
  for (unsigned extra : {0u, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                         static_cast<unsigned>(LockMask | Mod2Mask)})
    XGrabKey(display, key, Mod4Mask | ShiftMask | extra, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
