#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QRect>

namespace growdeck {

// The window the window manager calls active, as the X server places it: in its pixels, with
// the desktop's origin at the top left.
struct ActiveWindow {
  unsigned long id = 0;  // 0: none is active
  QRect place;
  bool fullScreen = false;
};

// Whether the board steps aside: the active window, another than the board, is full screen on
// the monitor the board is on (the one that holds most of it). A window is on the monitor that
// holds its centre, and on every monitor it covers whole, as one full screen across several
// does. Without monitors the desktop is one screen. All places in the same pixels.
bool coversBoardsMonitor(const ActiveWindow& active, bool activeIsBoard, const QRect& board,
                         const std::vector<QRect>& monitors);

// Hides and shows the board as full-screen windows come and go, while the user's own showing
// and hiding wins until the next change: another verdict, or the same about another window.
class StepAside {
 public:
  enum class Action { Keep, Hide, Show };

  // The verdict of coversBoardsMonitor about the window `window`, and whether the board shows.
  Action verdict(bool hide, unsigned long window, bool boardShown);
  // The user showed or hid the board: it stays that way until the next change.
  void userToggled() { hidden_ = false; }
  // Stepping aside is turned off: the board comes back if it was hidden for a full screen.
  Action turnOff();

 private:
  bool hidden_ = false;  // hidden for a full screen, and not touched by the user since
  std::optional<std::pair<bool, unsigned long>> last_;
};

}  // namespace growdeck
