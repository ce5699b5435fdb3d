#pragma once

#include <span>
#include <string>
#include <vector>

#include <QRectF>

#include "view/farm_view.h"

namespace growdeck {

// Which parts of the farm view the frame just prepared changes from the one drawn before it,
// in board pixels, so that only those are repainted and the picture left on screen is the one
// a full repaint gives. It reads the plots' descriptions: every part that moves with the clock
// is repainted at every frame over the whole of its reach, a timed effect over its reach (and
// once more where it ended), a countdown where its text changes, a character over its old and
// new squares. A new record repaints at once, outside this (FarmView::recordChanged). What
// it cannot follow plot by plot (new inputs, the view, the perspective turning, the size)
// makes it answer "everything" once.
class FrameDamage {
 public:
  struct Damage {
    bool full = false;
    std::vector<QRectF> rects;  // when not full; empty when nothing changes
  };

  // The next frame repaints everything.
  void invalidate() { full_ = true; }

  // The answer stays valid until the next call. `sprites` are the characters' squares as
  // placed for this frame.
  const Damage& next(const FarmView& frame, std::span<const QRectF> sprites);

 private:
  void keep(const FarmView& frame, std::span<const QRectF> sprites);

  Damage damage_;
  std::vector<QRectF> effects_;  // each plot's effects' reach in the frame before
  std::vector<std::string> countdowns_;
  std::vector<QRectF> sprites_;
  double flip_ = 1;
  bool full_ = true;
};

}  // namespace growdeck
