#pragma once

namespace growdeck {

// Registers the compiled-in images (:/assets/*.gif, :/icons/tray.png, :/icons/32x32.png,
// :/icons/128x128.png, :/icons/128x128@2x.png). They live in a static library, whose
// registration the linker would otherwise drop; call this before loading any of them.
// Calling it again does nothing.
void initAppResources();

}  // namespace growdeck
