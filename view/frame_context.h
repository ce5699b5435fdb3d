#pragma once

#include "farm/time.h"
#include "view/board_extents.h"
#include "view/key_labels.h"

class QPainter;

namespace growdeck {

// What the drawing routines of one frame share: the surface, the perspective this frame is
// drawn with, where the plane origin lands, the frame's wall-clock time and the key labels.
struct FrameContext {
  QPainter* painter = nullptr;
  double flipFactor = 1;
  double originX = kOriginXUnflipped;
  double originY = kOriginY;
  Millis now = 0;
  const KeyLabelTexts* labels = nullptr;  // the keyboard layout's, when handed in
};

}  // namespace growdeck
