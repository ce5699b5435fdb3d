#pragma once

#include <cstddef>
#include <vector>

#include <QImage>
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

  // Works out, outside painting, what every placed sprite shows at `now` at `deviceScale`
  // device pixels to a board pixel: the frame its animation shows then, scaled to its size on
  // the device. Animations the library has not loaded yet start loading and are left out until
  // they are there; those it cannot load are left out for good.
  void prepare(Millis now, double deviceScale, SpriteLibrary& library);
  // Paints the sprites as last prepared; the painter's transform maps board pixels to the
  // device. It only reads what prepare() worked out.
  void paint(QPainter& painter, const QRectF& clip) const;
  // Both at once, for whoever paints sprites outside a board's frame loop.
  void paint(QPainter& painter, const QRectF& clip, Millis now, SpriteLibrary& library);

 private:
  struct Shown {
    QImage frame;  // at its size on the device
    QPointF topLeft;
    double size = 0;
    double opacity = 1;
  };

  std::vector<Sprite> sprites_;  // in creation order
  std::vector<Shown> shown_;     // bottom to top, as last prepared
  SpriteId nextId_ = 1;
};

}  // namespace growdeck
