#pragma once

namespace growdeck {

struct HostApp;

// Hides the window, or shows and focuses it. The flag flips before any request is sent.
void toggle_window(HostApp& app);
// Shows and focuses the window whether it was shown or hidden, for a later start of the
// program that asks the running copy to come forward.
void show_window_on_request(HostApp& app);

// Switches the window's always-on-top state.
void toggle_pin(HostApp& app);

}  // namespace growdeck
