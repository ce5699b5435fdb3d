// The active window and its full-screen state, from the X server's property and structure
// events: on the root for _NET_ACTIVE_WINDOW, on the active window for its _NET_WM_STATE, its
// place and its end.
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "capture/x11_connection.h"
#include "host/active_window_watch.h"

namespace growdeck {
namespace {

class X11ActiveWindowWatch final : public ActiveWindowWatch {
 public:
  explicit X11ActiveWindowWatch(std::function<void(const ActiveWindow&)> onChange) : onChange_(std::move(onChange)) {}

  ~X11ActiveWindowWatch() override { notifier_.reset(); }

  bool start() {
    Display* display = connection_.display();
    if (!display) return false;
    root_ = DefaultRootWindow(display);
    activeAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    stateAtom_ = XInternAtom(display, "_NET_WM_STATE", False);
    fullScreenAtom_ = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    hiddenAtom_ = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XSelectInput(display, root_, PropertyChangeMask);
    if (connection_.check()) return false;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    follow(activeWindow());
    report();
    readEvents();
    return true;
  }

 private:
  void readEvents() {
    Display* display = connection_.display();
    // Reading the window's state waits for the server, and events that come meanwhile are
    // queued without the socket telling: they are read before going back to the event loop.
    do {
      bool changed = false;
      while (!connection_.lost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.window == root_ && event.xproperty.atom == activeAtom_) {
          follow(activeWindow());
          changed = true;
        } else if (event.xany.window == followed_ &&
                   ((event.type == PropertyNotify && event.xproperty.atom == stateAtom_) ||
                    event.type == ConfigureNotify || event.type == MapNotify || event.type == UnmapNotify ||
                    event.type == DestroyNotify)) {
          changed = true;
        }
      }
      if (connection_.lost()) {
        notifier_.reset();
        return;
      }
      if (changed) report();
    } while (XEventsQueued(display, QueuedAlready) > 0);
  }

  Window activeWindow() {
    Window active = 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection_.display(), root_, activeAtom_, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data) == Success &&
        data && format == 32 && count == 1)
      active = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return active;
  }

  // Its state, place and end come as events from now on; the last one's no longer.
  void follow(Window window) {
    if (window == followed_) return;
    Display* display = connection_.display();
    if (followed_) XSelectInput(display, followed_, NoEventMask);
    followed_ = window;
    if (followed_) XSelectInput(display, followed_, PropertyChangeMask | StructureNotifyMask);
    // A window that has just gone is an error here, not a failure.
    connection_.check();
  }

  ActiveWindow read() {
    ActiveWindow active;
    if (!followed_) return active;
    Display* display = connection_.display();
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    const bool placed = XGetWindowAttributes(display, followed_, &attributes) &&
                        XTranslateCoordinates(display, followed_, root_, 0, 0, &x, &y, &child);
    bool fullScreen = false;
    bool hidden = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, followed_, stateAtom_, 0, 64, False, XA_ATOM, &type, &format, &count, &left,
                           &data) == Success &&
        data && format == 32) {
      const Atom* states = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        fullScreen = fullScreen || states[i] == fullScreenAtom_;
        hidden = hidden || states[i] == hiddenAtom_;
      }
    }
    if (data) XFree(data);
    if (connection_.check() || !placed) return active;
    active.id = followed_;
    active.place = QRect(x, y, attributes.width, attributes.height);
    // A minimised full-screen window covers nothing.
    active.fullScreen = fullScreen && !hidden && attributes.map_state == IsViewable;
    return active;
  }

  void report() {
    const ActiveWindow now = read();
    if (reported_ && reported_->id == now.id && reported_->place == now.place &&
        reported_->fullScreen == now.fullScreen)
      return;
    reported_ = now;
    onChange_(now);
  }

  X11Connection connection_;
  std::function<void(const ActiveWindow&)> onChange_;
  std::unique_ptr<QSocketNotifier> notifier_;
  Window root_ = 0;
  Window followed_ = 0;
  Atom activeAtom_ = 0;
  Atom stateAtom_ = 0;
  Atom fullScreenAtom_ = 0;
  Atom hiddenAtom_ = 0;
  std::optional<ActiveWindow> reported_;
};

}  // namespace

std::unique_ptr<ActiveWindowWatch> ActiveWindowWatch::start(std::function<void(const ActiveWindow&)> onChange) {
  auto watch = std::make_unique<X11ActiveWindowWatch>(std::move(onChange));
  if (!watch->start()) return nullptr;
  return watch;
}

}  // namespace growdeck
