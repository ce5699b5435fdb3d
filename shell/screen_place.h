#pragma once

#include <vector>

#include <QRect>
#include <QRectF>
#include <QSize>

namespace growdeck {

// Where content of `content`'s size shows in `area`: scaled to fit and centred, as the window
// shows the board.
QRectF fitCentred(const QRectF& area, const QSizeF& content);

// Whether at least half of the board lies on the screens.
bool boardMostlyShown(const QRectF& board, const std::vector<QRect>& screens);

// Where a window at `window` whose board (of `board`'s size, fitted into it) goes among the
// screens connected now (their available areas). Its size is at least `minimum` and at most the
// screen it ends up on. While at least half of the board shows it stays where it is; otherwise
// it moves onto the screen nearest the board's centre (the primary when there is none), only as
// far as needed for the whole board to be on it. The transparent rest of the window may stay off
// screen.
QRect placeOnScreens(const QRect& window, const QSizeF& board, const std::vector<QRect>& screens,
                     const QRect& primary, const QSize& minimum);

// Where a window of `size` (with its frame) goes so that it does not cover the board: beside it
// on the right, else on the left, below, above, on the screen (its available area) that holds
// the board; where none has room, in the screen's corner farthest from the board's centre.
// Always inside the screen as far as its size allows, and level with the board's top where it can.
QRect besideBoard(const QRect& board, const QSize& size, const QRect& screen);

}  // namespace growdeck
