#pragma once

namespace growdeck {

struct HostApp;

// The window's place (position and size), its pin state and the view (heatmap, perspective)
// are kept in the host's settings, so that they survive a restart.

// Puts the window back where it was, on a screen that is still there, before it is first
// shown, and brings back the pin state and the view. Runs once, after the menu exists.
void restore_window_place(HostApp& app);

// Writes the window's place, pin state and view now.
void remember_window_place(HostApp& app);

// Writes them again shortly after every move or resize of the window, once it settles.
void follow_window_place(HostApp& app);

}  // namespace growdeck
