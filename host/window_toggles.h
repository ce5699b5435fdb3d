#pragma once

namespace growdeck {

struct HostApp;

// Hides the window, or shows and focuses it. The flag flips before any request is sent.
void toggle_window(HostApp& app);
// Switches the window's always-on-top state.
void toggle_pin(HostApp& app);

}  // namespace growdeck
