#pragma once

#include <optional>

// Only X11 backend sources include this header: it names Xlib's Display.
typedef struct _XDisplay Display;

namespace growdeck {

// The XInput extension's major opcode when the server offers XInput 2.2 or later. Asks for
// 2.2 on this connection: with 2.0, releases that happen during another client's grab are lost.
std::optional<int> xinput22Opcode(Display* display);

// Asks for the raw key presses and releases of every keyboard, on the root window: they arrive
// whatever window has the focus and even during another client's grab.
void selectRawKeyEvents(Display* display);

}  // namespace growdeck
