#pragma once

#include <optional>

// Only X11 backend sources include this header: it names Xlib's Display.
typedef struct _XDisplay Display;

namespace growdeck {

class KeySourceContext;

// The XInput extension's major opcode when the server offers XInput 2.2 or later. Asks for
// 2.2 on this connection: with 2.0, releases that happen during another client's grab are lost.
std::optional<int> xinput22Opcode(Display* display);

// Asks for the raw key presses and releases of every keyboard, on the root window: they arrive
// whatever window has the focus and even during another client's grab.
void selectRawKeyEvents(Display* display);

// Pushes the id of the key with this X keycode when the press counts by pressCounts (a repeat
// of a modifier does not). X keycodes are the kernel's evdev codes shifted up by 8.
void pushKeycode(int keycode, KeySourceContext& context, bool isRepeat = false);

}  // namespace growdeck
