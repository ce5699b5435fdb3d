#pragma once

#include <string_view>
#include <vector>

#include <QPainter>

#include "tools/gif_writer.h"

namespace growdeck {

// One of the characters' animations: its file name (without .gif), the delay of every frame
// and the routine that paints frame i on a transparent 480 × 480 canvas.
struct AnimationSpec {
  std::string_view name;
  std::vector<int> delaysMs;
  void (*paint)(QPainter& painter, int frame, int frameCount);
};

// The nine animations in the order characters draw them.
const std::vector<AnimationSpec>& characterAnimations();

std::vector<GifFrame> renderAnimation(const AnimationSpec& spec);

}  // namespace growdeck
