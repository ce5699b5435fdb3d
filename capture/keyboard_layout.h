#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xkb_keymap;

namespace growdeck {

// What the plots of the board read, by key id: what the keys give in the user's keyboard
// layout ("Q" on the key of KeyA under AZERTY), with Linux names for the modifiers ("Super",
// "AltGr") and the Menu key for the Function plot. Key ids never change with the layout.
using KeyLabelMap = std::map<std::string, std::string, std::less<>>;

// The label of one key from the symbols it gives without and with Shift (X keysyms), or
// nothing where the board's own label stays (Escape, Tab, Backspace, Return, Space).
std::optional<std::string> keyLabelFromKeysyms(unsigned base, unsigned shifted);

// The labels of every board key in one layout (group) of a compiled keymap.
KeyLabelMap keyLabelsFromKeymap(xkb_keymap* keymap, unsigned layoutIndex);

// The labels of a layout given by its XKB names ("fr", "de", "us" with variant "dvorak");
// empty names take libxkbcommon's defaults, which follow XKB_DEFAULT_LAYOUT and its kin.
// Empty when the layout cannot be compiled.
KeyLabelMap keyLabelsForLayout(const std::string& layout, const std::string& variant = {},
                               const std::string& options = {});

// The session's layout where no X server says it: XKB_DEFAULT_LAYOUT (and _VARIANT,
// _OPTIONS), else XKBLAYOUT (and XKBVARIANT, XKBOPTIONS) in /etc/default/keyboard, the
// system's console and Wayland default, else libxkbcommon's own default.
KeyLabelMap keyLabelsForSession(const std::string& keyboardDefaultsFile = "/etc/default/keyboard");

// Follows the X server's keyboard layout: its keymap, its active group, and every change to
// either while the program runs (setxkbmap, a layout switch). Uses a connection of its own.
class KeyboardLayoutWatcher {
 public:
  // Nothing when there is no X server or it has no XKB.
  static std::unique_ptr<KeyboardLayoutWatcher> connect();
  virtual ~KeyboardLayoutWatcher() = default;

  // The connection's file descriptor: readable when the server has something to say.
  virtual int fd() const = 0;
  // Reads what the server said; true when the labels changed.
  virtual bool readChanges() = 0;
  virtual const KeyLabelMap& labels() const = 0;
};

}  // namespace growdeck
