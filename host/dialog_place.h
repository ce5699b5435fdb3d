#pragma once

class QWidget;

namespace growdeck {

struct HostApp;

// Shows a dialog of the program's own (Settings, a question; a window of type Qt::Dialog, which
// is what X11 window managers keep transients of) where the user sees it whole: a transient of
// the main window, so that window managers keep it above the board, and kept on
// top itself while the board is pinned there; beside the board rather than over it the first
// time it shows (later it stays where the user put it). Raised and focused.
void show_beside_board(HostApp& app, QWidget& dialog);

}  // namespace growdeck
