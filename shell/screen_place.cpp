#include "shell/screen_place.h"

#include <algorithm>

namespace growdeck {
namespace {

long long overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

QRect placeOnScreens(const QRect& saved, const std::vector<QRect>& screens, const QRect& primary) {
  const QRect* home = nullptr;
  for (const QRect& screen : screens)
    if (screen.contains(saved.center())) home = &screen;
  if (!home) {
    long long best = 0;
    for (const QRect& screen : screens)
      if (const long long area = overlap(saved, screen); area > best) {
        best = area;
        home = &screen;
      }
  }
  const QRect screen = home ? *home : primary;
  QRect placed(saved.topLeft(), saved.size().boundedTo(screen.size()));
  if (!home) {
    placed.moveCenter(screen.center());
    return placed;
  }
  const int keepX = std::min(kMinVisiblePx, placed.width()), keepY = std::min(kMinVisiblePx, placed.height());
  placed.moveLeft(std::clamp(placed.left(), screen.left() - placed.width() + keepX, screen.right() + 1 - keepX));
  placed.moveTop(std::clamp(placed.top(), screen.top() - placed.height() + keepY, screen.bottom() + 1 - keepY));
  return placed;
}

}  // namespace growdeck
