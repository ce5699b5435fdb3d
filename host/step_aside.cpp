/*
 * Decides when the board steps aside for a full-screen window. coversBoardsMonitor finds the
 * board's monitor and tests the active window against it. StepAside acts only when the verdict
 * changes, and shows again only a board it hid itself.
 */
#include "host/step_aside.h"

#include <algorithm>

namespace growdeck {
namespace {

long long area(const QRect& rect) { return rect.isEmpty() ? 0 : 1LL * rect.width() * rect.height(); }

}  // namespace

bool coversBoardsMonitor(const ActiveWindow& active, bool activeIsBoard, const QRect& board,
                         const std::vector<QRect>& monitors) {
  if (active.id == 0 || !active.fullScreen || activeIsBoard) return false;
  if (monitors.empty()) return true;
  // The board's monitor is the one sharing the most area with it; on a tie max_element keeps the
  // earlier monitor.
  const auto boards = std::max_element(monitors.begin(), monitors.end(), [&](const QRect& a, const QRect& b) {
    return area(a.intersected(board)) < area(b.intersected(board));
  });
  return boards->contains(active.place.center()) || active.place.contains(*boards);
}

StepAside::Action StepAside::verdict(bool hide, unsigned long window, bool boardShown) {
  const std::pair<bool, unsigned long> now{hide, window};
  // Repeating the last verdict about the same window changes nothing, so the user's own toggle
  // since then stands.
  if (last_ == now) return Action::Keep;
  last_ = now;
  if (hide) {
    if (!boardShown) return Action::Keep;
    hidden_ = true;
    return Action::Hide;
  }
  if (!hidden_) return Action::Keep;
  hidden_ = false;
  return Action::Show;
}

StepAside::Action StepAside::turnOff() {
  last_.reset();
  if (!hidden_) return Action::Keep;
  hidden_ = false;
  return Action::Show;
}

}  // namespace growdeck
