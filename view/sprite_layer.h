#pragma once

#include <cstddef>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "farm/time.h"

class QPainter;

namespace growdeck {

class SpriteLibrary;

using SpriteId = int;

// Where and how a sprite shows, in board pixels.
struct SpritePlacement {
  QPointF centre;
  double size = 0;  // edge of the square
  bool mirrored = false;
  double opacity = 1;
  int stackKey = 0;  // higher keys are drawn over lower ones
};

struct Sprite {
  SpriteId id = 0;
  int image = 0;         // which animation it plays
  Millis startTime = 0;  // its animation's first frame shows at this wall-clock time
  bool placed = false;
  SpritePlacement placement;
};

// The sprites above the board: a plain list painted in the board's own paint pass, after
// the board, clipped to the board rectangle. Sprites are not widgets, so the pointer goes
// straight through them to the board.
class SpriteLayer {
 public:
  SpriteId create(int image, Millis startTime);
  void destroy(SpriteId id);
  void place(SpriteId id, const SpritePlacement& placement);
  void clear();

  const Sprite* find(SpriteId id) const;
  std::size_t size() const { return sprites_.size(); }
  // Placed sprites bottom to top: by stacking key, then in creation order.
  std::vector<const Sprite*> paintOrder() const;

  // Paints every placed sprite with the frame its animation shows at `now`; the painter's
  // transform maps board pixels to the device. Animations the library cannot load are skipped.
  void paint(QPainter& painter, const QRectF& clip, Millis now, SpriteLibrary& library) const;

 private:
  std::vector<Sprite> sprites_;  // in creation order
  SpriteId nextId_ = 1;
};

}  // namespace growdeck
