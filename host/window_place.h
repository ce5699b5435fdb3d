#pragma once

namespace growdeck {

struct HostApp;

// The window's place (position and size), its pin state and the view (heatmap, perspective)
// are kept in the host's settings, so that they survive a restart.

// Puts the window back where it was, its board on a screen that is still there and its size no
// smaller than the window's minimum, before it is first shown, and brings back the pin state and
// the view. Runs once, after the menu exists.
void restore_window_place(HostApp& app);

// Writes the window's place, pin state and view now.
void remember_window_place(HostApp& app);

// Writes them again shortly after every move or resize of the window, once it settles.
void follow_window_place(HostApp& app);

// The window at its first size, centred on the screen it is on, shown, and that place kept:
// the way back from a window resized to nothing or moved out of reach.
void reset_window_place(HostApp& app);

// When screens come, go or change, a window whose board is mostly off every screen is brought
// back onto the nearest one.
void follow_screens(HostApp& app);

}  // namespace growdeck
