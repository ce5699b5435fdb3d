#pragma once

#include <optional>

#include <QRegion>
#include <QWindow>

namespace growdeck {

// The X11 side of a window that takes the pointer only where it draws. Off X11 (tests run
// offscreen) there is nothing to shape: the queries answer as a compositing desktop would and
// the requests do nothing.

// Whether a compositing manager runs: someone owns the _NET_WM_CM_S<screen> selection.
bool compositorRunning();

// Whether some X client owns the named selection of the default screen, such as a tray host
// its _NET_SYSTEM_TRAY_S0; nothing when there is no X connection to ask.
std::optional<bool> x11SelectionOwned(const char* selection);

// Sets the X input region of the window, in its own device-independent pixels; the pointer
// passes through everywhere else to whatever lies below. An empty region takes the pointer over
// the whole window again. Returns false when there is no X connection to do it on.
bool setInputShape(QWindow* window, const QRegion& region);

}  // namespace growdeck
