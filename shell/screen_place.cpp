#include "shell/screen_place.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QRegion>

namespace growdeck {
namespace {

double area(const QRectF& r) { return r.isEmpty() ? 0 : r.width() * r.height(); }

// How far a point is from a screen: 0 inside it.
double distance(const QPointF& p, const QRect& screen) {
  const double dx = std::max({screen.left() - p.x(), 0.0, p.x() - (screen.right() + 1)});
  const double dy = std::max({screen.top() - p.y(), 0.0, p.y() - (screen.bottom() + 1)});
  return std::hypot(dx, dy);
}

// The shift that brings [from, to) inside [low, high) by the least, in whole pixels.
int shiftInto(double from, double to, int low, int high) {
  if (from < low) return static_cast<int>(std::ceil(low - from));
  if (to > high) return static_cast<int>(std::floor(high - to));
  return 0;
}

}  // namespace

QRectF fitCentred(const QRectF& area, const QSizeF& content) {
  if (content.isEmpty()) return {};
  const double scale = std::min(area.width() / content.width(), area.height() / content.height());
  const QSizeF shown = content * scale;
  return QRectF(area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

bool boardMostlyShown(const QRectF& board, const std::vector<QRect>& screens) {
  // Screens may overlap (mirrored outputs); what the board shares with their union counts once.
  // The region works in whole pixels: the board is taken at the pixels it covers.
  const QRect pixels = board.toAlignedRect();
  QRegion shown;
  for (const QRect& screen : screens) shown += screen.intersected(pixels);
  long long covered = 0;
  for (const QRect& r : shown) covered += static_cast<long long>(r.width()) * r.height();
  return 2 * covered >= static_cast<long long>(pixels.width()) * pixels.height() && !pixels.isEmpty();
}

QRect placeOnScreens(const QRect& window, const QSizeF& board, const std::vector<QRect>& screens,
                     const QRect& primary, const QSize& minimum) {
  QRect placed(window.topLeft(), window.size().expandedTo(minimum));
  const QRectF shown = fitCentred(QRectF(placed), board);
  // The screen that holds most of the board, or failing that the one nearest to it.
  const QRect* home = nullptr;
  double best = 0;
  for (const QRect& screen : screens)
    if (const double a = area(shown.intersected(QRectF(screen))); a > best) {
      best = a;
      home = &screen;
    }
  const bool stays = boardMostlyShown(shown, screens);
  if (!stays) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const QRect& screen : screens)
      if (const double d = distance(shown.center(), screen); d < nearest) {
        nearest = d;
        home = &screen;
      }
  }
  const QRect screen = home ? *home : primary;
  placed.setSize(placed.size().boundedTo(screen.size()));
  if (stays) return placed;
  const QRectF fitted = fitCentred(QRectF(placed), board);
  placed.translate(shiftInto(fitted.left(), fitted.right(), screen.left(), screen.right() + 1),
                   shiftInto(fitted.top(), fitted.bottom(), screen.top(), screen.bottom() + 1));
  return placed;
}

QRect besideBoard(const QRect& board, const QSize& size, const QRect& screen) {
  constexpr int kGap = 8;
  // Slides a window along the board's side, keeping it on the screen.
  const auto along = [](int wanted, int length, int low, int high) {
    return std::max(low, std::min(wanted, high - length));
  };
  const int screenRight = screen.right() + 1, screenBottom = screen.bottom() + 1;
  const int level = along(board.top(), size.height(), screen.top(), screenBottom);
  const int middle = along(board.center().x() - size.width() / 2, size.width(), screen.left(), screenRight);
  if (board.right() + 1 + kGap + size.width() <= screenRight) return {{board.right() + 1 + kGap, level}, size};
  if (board.left() - kGap - size.width() >= screen.left()) return {{board.left() - kGap - size.width(), level}, size};
  if (board.bottom() + 1 + kGap + size.height() <= screenBottom) return {{middle, board.bottom() + 1 + kGap}, size};
  if (board.top() - kGap - size.height() >= screen.top()) return {{middle, board.top() - kGap - size.height()}, size};
  const bool right = board.center().x() < screen.center().x(), down = board.center().y() < screen.center().y();
  return {{right ? screenRight - size.width() : screen.left(), down ? screenBottom - size.height() : screen.top()},
          size};
}

}  // namespace growdeck
