#include "host/x11_threads.h"

#include <X11/Xlib.h>

namespace growdeck {

void init_x11_threads() { XInitThreads(); }

}  // namespace growdeck
