#pragma once

#include <cmath>

#include "farm/time.h"
#include "view/key_labels.h"
#include "view/plot_motion.h"

class QPainter;

namespace growdeck {

// What every drawing routine of one frame shares: the surface, the perspective this frame is
// drawn with, where the plane origin lands, the frame's wall-clock time and the constants of
// the top-face text transform.
struct FrameContext {
  QPainter* painter = nullptr;
  double flipFactor = 1;
  double originX = 176;
  double originY = 42;
  Millis now = 0;
  double txNx = 32;
  double txNy = 16;
  double txLen = std::sqrt(32.0 * 32.0 + 16.0 * 16.0);
  const KeyLabelTexts* labels = nullptr;  // the keyboard layout's, when handed in
  PlotMotion motion;                      // the plots' slow movements, as drawn in this frame
};

}  // namespace growdeck
