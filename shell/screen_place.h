#pragma once

#include <vector>

#include <QRect>

namespace growdeck {

// How much of the window, in each direction, stays on a screen when it is placed back.
inline constexpr int kMinVisiblePx = 64;

// Where a window last seen at `saved` goes among the screens connected now (their available
// areas): on the screen that holds its centre, or failing that the one it overlaps most, else
// on the primary screen, centred. Its size is kept as far as that screen allows, and it is
// moved only as far as needed to keep at least kMinVisiblePx of it on that screen both ways.
QRect placeOnScreens(const QRect& saved, const std::vector<QRect>& screens, const QRect& primary);

}  // namespace growdeck
