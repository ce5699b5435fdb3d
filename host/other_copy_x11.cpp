// X11 side of the other-copy check: the top-level windows (and, under a reparenting window
// manager, the clients inside their frames) whose WM_CLASS is Growdeck's and whose
// _NET_WM_PID is not ours. Hidden windows are withdrawn to the root and are found as well.
#include "host/other_copy.h"

#include <strings.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace growdeck {
namespace {

bool isGrowdeck(Display* display, Window window, Atom pidAtom) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool named = (hint.res_class && strcasecmp(hint.res_class, "growdeck") == 0) ||
                     (hint.res_name && strcasecmp(hint.res_name, "growdeck") == 0);
  if (hint.res_class) XFree(hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  if (!named) return false;

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool other = false;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count == 1) {
    other = static_cast<long>(*reinterpret_cast<unsigned long*>(data)) != static_cast<long>(getpid());
  }
  if (data) XFree(data);
  return other;
}

bool anyChildIsGrowdeck(Display* display, Window parent, Atom pidAtom, int depth) {
  Window root = 0, ignored = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &ignored, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i)
    found = isGrowdeck(display, children[i], pidAtom) ||
            (depth > 0 && anyChildIsGrowdeck(display, children[i], pidAtom, depth - 1));
  if (children) XFree(children);
  return found;
}

}  // namespace

bool other_copy_on_display() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // Errors from windows that vanish while they are read are expected; they must not end us.
  auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const bool found =
      anyChildIsGrowdeck(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_PID", False), 1);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
}

}  // namespace growdeck
