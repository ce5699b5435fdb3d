#pragma once

#include <filesystem>
#include <memory>

#include "capture/evdev_devices.h"
#include "capture/key_listener.h"

namespace growdeck {

// Reads key presses, the kernel's autorepeats included, straight from every keyboard among
// the eventN nodes of `folder`. Keyboards plugged in later are picked up; one that vanishes
// (unplugged, or gone across a suspend) is dropped and the others go on. Fails to start when
// the folder cannot be watched or no keyboard in it can be opened for reading.
std::unique_ptr<KeyListener> startEvdevKeyListener(EmitKeyPress emitKeyPress,
                                                   std::filesystem::path folder = kInputDeviceFolder,
                                                   KeyboardProbe probe = hasLetterKeys);

}  // namespace growdeck
