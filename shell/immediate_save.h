#pragma once

#include <functional>

namespace growdeck {

// For a process that ends without tearing its UI down (the X server went away and the
// process is inside exit()): the UI registers how to write the game at once and wait for the
// disk, and the host calls it on the way out. Only from the UI thread.
void setImmediateSave(std::function<void()> save);
// Does nothing when no UI is registered.
void saveImmediately();

}  // namespace growdeck
