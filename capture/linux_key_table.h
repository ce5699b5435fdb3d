#pragma once

#include <optional>
#include <string_view>

namespace growdeck {

// Maps a Linux evdev key code (X keycode - 8 on X11) to the board's key id. Keys that have
// no plot (right Control, Caps Lock, function keys, arrows, keypad, ...) give none.
std::optional<std::string_view> keyIdForEvdevCode(unsigned code);

}  // namespace growdeck
