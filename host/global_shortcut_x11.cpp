// X11 backend of the global shortcut: a passive grab on the root window, on a connection of
// its own, read on the UI thread through a socket notifier.
#include "host/global_shortcut.h"

#include <array>
#include <mutex>

#include <linux/input-event-codes.h>

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace growdeck {
namespace {

// X numbers keys 8 higher than evdev does.
constexpr int kEvdevToX = 8;
// The header's constant must equal the kernel's KEY_K, so the default combination's evdevCode 37
// becomes X keycode 37 + 8 = 45.
static_assert(kEvdevKeyK == KEY_K);

// Xlib reports protocol errors to one process-wide handler. While our grabs are checked the
// handler below catches them; the previous handler comes back afterwards.
std::mutex errorTrapMutex;
// The first error code seen on trappedDisplay while the trap is set; 0 means every grab went
// through.
int trappedError = 0;
Display* trappedDisplay = nullptr;

// Keeps only the first error, and only from our own connection, so errors on other displays in the
// process do not fail our grab; returning instead of exiting lets the remaining requests go on.
int trapError(Display* display, XErrorEvent* event) {
  if (display == trappedDisplay && trappedError == 0) trappedError = event->error_code;
  return 0;
}

// Num Lock's modifier bit is found by scanning each of the eight modifier rows for Num_Lock's
// keycode; with Num_Lock on row 4 the mask is 1 << 4, which is Mod2Mask. When Num_Lock has no
// keycode or sits on no row, Mod2Mask is assumed.
unsigned numLockMask(Display* display) {
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  unsigned mask = 0;
  if (XModifierKeymap* map = XGetModifierMapping(display)) {
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
      for (int i = 0; i < map->max_keypermod; ++i)
        if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) mask = 1u << modifier;
    XFreeModifiermap(map);
  }
  return mask ? mask : Mod2Mask;
}

class X11GlobalShortcut final : public GlobalShortcut {
 public:
  X11GlobalShortcut(Display* display, Handler onEvent, const ShortcutCombination& combination)
      : display_(display), onEvent_(std::move(onEvent)), name_(shortcutName(combination)) {
    // Super maps to Mod4 and Alt to Mod1, so the default Super+Shift becomes Mod4Mask | ShiftMask.
    modifiers_ = (combination.super ? Mod4Mask : 0u) | (combination.shift ? ShiftMask : 0u) |
                 (combination.control ? ControlMask : 0u) | (combination.alt ? Mod1Mask : 0u);
    // An evdev code takes precedence over the keysym name; when the name is unknown or no key on
    // the layout types it, keycode_ stays 0 and grab reports it.
    if (combination.evdevCode) {
      keycode_ = *combination.evdevCode + kEvdevToX;
    } else if (const KeySym sym = XStringToKeysym(combination.key.c_str()); sym != NoSymbol) {
      keycode_ = XKeysymToKeycode(display_, sym);
    }
  }

  ~X11GlobalShortcut() override {
    // The notifier goes first so it never watches the descriptor of a closed display.
    notifier_.reset();
    if (display_) XCloseDisplay(display_);
  }

  bool grab(std::string& error) {
    if (keycode_ == 0) {
      error = "the shortcut " + name_ + " has a key this keyboard does not have";
      return false;
    }
    const Window root = DefaultRootWindow(display_);
    const unsigned numLock = numLockMask(display_);
    // A passive grab matches the exact modifier state, so the combination is grabbed four times,
    // with Caps Lock and Num Lock each on and off.
    const std::array<unsigned, 4> variants{0u, LockMask, numLock, LockMask | numLock};

    std::lock_guard lock(errorTrapMutex);
    // Flushes and answers earlier requests, so an error from one of them cannot be taken for a
    // grab failure.
    XSync(display_, False);
    trappedError = 0;
    trappedDisplay = display_;
    auto* previous = XSetErrorHandler(trapError);
    for (unsigned extra : variants)
      XGrabKey(display_, keycode_, modifiers_ | extra, root, False, GrabModeAsync, GrabModeAsync);
    // Waits for the server to answer every grab while the trap is still installed, so their errors
    // reach trapError.
    XSync(display_, False);
    XSetErrorHandler(previous);
    trappedDisplay = nullptr;
    const int code = trappedError;
    if (code != 0) {
      // Any error undoes all four grabs, so no partial grab is left behind; BadAccess means
      // another client holds the combination.
      for (unsigned extra : variants) XUngrabKey(display_, keycode_, modifiers_ | extra, root);
      XSync(display_, False);
      error = code == BadAccess
                  ? "the shortcut " + name_ + " is already taken by another program"
                  : "the shortcut " + name_ + " could not be registered (X error " + std::to_string(code) + ")";
      return false;
    }
    // Holding the combination makes the server repeat presses; with detectable repeat they
    // arrive as presses without releases, which the reader below folds into one.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    // Events Xlib already queued while syncing leave nothing unread on the socket, so they are
    // read now, not on the next activation.
    readEvents();
    return true;
  }

 private:
  void readEvents() {
    // Drains every event Xlib has buffered or can read, since the notifier fires only on new
    // socket data.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress && event.xkey.keycode == keycode_) {
        // Repeated presses while the key is down are dropped, giving one Pressed per hold; the
        // release clears held_.
        if (held_) continue;
        held_ = true;
        onEvent_(ShortcutState::Pressed);
      } else if (event.type == KeyRelease && event.xkey.keycode == keycode_) {
        held_ = false;
        onEvent_(ShortcutState::Released);
      }
    }
  }

  Display* display_;
  Handler onEvent_;
  std::string name_;
  unsigned modifiers_ = 0;
  unsigned keycode_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<GlobalShortcut> GlobalShortcut::registerToggle(Handler onEvent, std::string& error,
                                                               const ShortcutCombination& combination) {
  // The connection, from DISPLAY, belongs to the shortcut from here on; when the grab fails,
  // destroying it closes the display.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    error = "cannot connect to the X display to register the shortcut " + shortcutName(combination);
    return nullptr;
  }
  auto shortcut = std::make_unique<X11GlobalShortcut>(display, std::move(onEvent), combination);
  if (!shortcut->grab(error)) return nullptr;
  return shortcut;
}

}  // namespace growdeck
