#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace growdeck {

// Where the kernel's input devices appear.
inline const std::filesystem::path kInputDeviceFolder = "/dev/input";

// Decides from an open device whether it is a keyboard worth reading.
using KeyboardProbe = std::function<bool(int fd)>;

// A keyboard reports key events and has every letter key; this leaves out power buttons,
// media-key pads, mice and the like, which have key events but no letters.
bool hasLetterKeys(int fd);

// Only the eventN nodes speak the input_event protocol.
bool isEventDeviceName(std::string_view name);

// Opens a device read-only, non-blocking and close-on-exec; the fd when the probe takes it
// for a keyboard, -1 when it cannot be opened or is not a keyboard.
int openKeyboard(const std::filesystem::path& device, const KeyboardProbe& probe);

// Whether at least one keyboard under `folder` can be opened for reading.
bool anyKeyboardReadable(const std::filesystem::path& folder, const KeyboardProbe& probe);

}  // namespace growdeck
