#pragma once

class QWidget;

namespace growdeck {

struct HostApp;

// Where the setting is kept, and what Settings calls it; it is on unless turned off.
inline constexpr const char* kHideForFullScreenKey = "window/hideForFullScreen";
inline constexpr const char* kHideForFullScreenLabel = "Hide while a full-screen window is active";
inline constexpr const char* kHideForFullScreenOnWayland =
    "Not available on Wayland: the desktop does not tell other programs which window is full screen.";

bool hides_for_full_screen(const HostApp& app);
// Keeps the setting; turned off, a board hidden for a full screen comes back, turned on, the
// active window is looked at again.
void set_hides_for_full_screen(HostApp& app, bool on);

// On an X11 session, follows the active window from now on and steps the board aside while a
// full-screen one is on the board's monitor (see StepAside). Nothing on Wayland.
void follow_full_screen(HostApp& app);
// Looks at HostApp::activeWindow against the board's place and the monitors as they are now,
// and hides or shows the board when that changes the verdict.
void reconsider_full_screen(HostApp& app);

// The setting's box for the Settings window; on a Wayland session, greyed with the reason.
QWidget* full_screen_setting(HostApp& app, QWidget* parent);

}  // namespace growdeck
