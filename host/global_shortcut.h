#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace growdeck {

enum class ShortcutState { Pressed, Released };

// KEY_K of <linux/input-event-codes.h>, which this header does not include.
inline constexpr int kEvdevKeyK = 37;

// A key with modifiers, named without any OS type. The key is the physical key of a Linux
// evdev code when one is given (the default K wherever the layout puts its letter), otherwise
// the key that types the keysym named by `key` ("j", "F5", "space") on the current layout.
struct ShortcutCombination {
  bool super = true;
  bool shift = true;
  bool control = false;
  bool alt = false;
  std::string key = "K";
  std::optional<int> evdevCode = kEvdevKeyK;

  bool operator==(const ShortcutCombination&) const = default;
};

// The combination as people write it: "Super+Shift+K".
std::string shortcutName(const ShortcutCombination& combination);

// The program's one system-wide shortcut, by default the ShortcutCombination above. The
// platform code lives in its own source file; this header names no OS type.
class GlobalShortcut {
 public:
  using Handler = std::function<void(ShortcutState)>;

  virtual ~GlobalShortcut() = default;

  // Registers the shortcut and starts reporting its presses and releases to onEvent on the
  // calling (UI) thread. On failure returns the reason, for example when another program
  // holds the combination.
  static std::unique_ptr<GlobalShortcut> registerToggle(Handler onEvent, std::string& error,
                                                        const ShortcutCombination& combination = {});

  // Asks the desktop's GlobalShortcuts portal on the session bus for the shortcut, with
  // `combination` as the preferred trigger. On a
  // Wayland session the compositor owns the keyboard, and the portal is the only way to a
  // shortcut that fires whichever window has focus. Returns at once and never blocks on the
  // portal; onSettled is called once, later, on the calling thread: true when the desktop bound
  // the shortcut, false when there is no portal, it cannot bind shortcuts or the user refused.
  // onSettled must not destroy the returned object. Presses and releases then reach onEvent.
  static std::unique_ptr<GlobalShortcut> requestFromPortal(Handler onEvent, std::function<void(bool bound)> onSettled,
                                                           const ShortcutCombination& combination = {});
};

}  // namespace growdeck
