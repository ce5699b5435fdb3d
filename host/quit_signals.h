#pragma once

#include <functional>

namespace growdeck {

// Turns SIGTERM, SIGINT and SIGHUP into a call of onQuit on the UI thread, so the program can end the
// same way as through the tray's "Quit" (saving the game first). Call once, on the UI thread,
// after the application object exists.
void handle_quit_signals(std::function<void()> onQuit);

}  // namespace growdeck
