#pragma once

namespace growdeck {

// Makes Xlib safe for the several connections the program uses from several threads. Has to
// run before anything opens a display, Qt included.
void init_x11_threads();

}  // namespace growdeck
