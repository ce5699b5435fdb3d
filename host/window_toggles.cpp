/*
 * Flips the host's visible and pinned flags and hands the new state to the window when one exists;
 * showing or hiding by the user also tells StepAside that its full-screen hiding no longer
 * applies.
 */
#include "host/window_toggles.h"

#include "host/host_app.h"
#include "host/tray.h"
#include "shell/main_window.h"

namespace growdeck {

void toggle_window(HostApp& app) {
  const bool wasVisible = flip(app.state.windowVisible);
  app.stepAside.userToggled();
  if (!app.window) return;
  if (wasVisible) {
    app.window->hideWindow();
  } else {
    app.window->showWindow();
    app.window->focusWindow();
  }
}

void show_window_on_request(HostApp& app) {
  // A window already shown is only brought forward.
  if (app.state.windowVisible.load() && app.window) app.window->focusWindow();
  // reveal_window returns at once when the window is already visible, hence the focus call first.
  reveal_window(app);
}

void toggle_pin(HostApp& app) {
  const bool wasPinned = flip(app.state.windowPinned);
  if (!app.window) return;
  app.window->setAlwaysOnTop(!wasPinned);
}

}  // namespace growdeck
