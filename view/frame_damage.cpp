#include "view/frame_damage.h"

#include <algorithm>
#include <cmath>

#include "view/plot_parts.h"

namespace growdeck {
namespace {

// How long after a frame's time its repaint may still be drawn: a countdown whose text is
// about to change is repainted now as well, so that it is not drawn new only where something
// else moved.
constexpr Millis kRepaintLeewayMs = 100;

}  // namespace

void FrameDamage::keep(const FarmView& frame, std::span<const QRectF> sprites) {
  const auto& plots = frame.plots();
  effects_.resize(plots.size());
  countdowns_.resize(plots.size());
  const Millis now = frame.frameContext().now;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    effects_[i] = effectReach(plots[i], frame.effects()[i]);
    countdowns_[i] = countdownAt(plots[i], now);
  }
  sprites_.assign(sprites.begin(), sprites.end());
  flip_ = frame.flipFactor();
}

const FrameDamage::Damage& FrameDamage::next(const FarmView& frame, std::span<const QRectF> sprites) {
  damage_.full = false;
  damage_.rects.clear();
  // While the perspective turns every box moves; it is followed plot by plot only at rest.
  const double flip = frame.flipFactor();
  if (full_ || flip != flip_ || std::abs(flip) != 1 || frame.plots().size() != effects_.size()) {
    keep(frame, sprites);
    full_ = false;
    damage_.full = true;
    return damage_;
  }
  auto& rects = damage_.rects;
  const auto& plots = frame.plots();
  const Millis now = frame.frameContext().now;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const PlotPicture& plot = plots[i];
    if (plot.moves()) rects.push_back(plot.moving);
    const QRectF effect = effectReach(plot, frame.effects()[i]);
    if (!effect.isEmpty()) rects.push_back(effect);
    // Where an effect ended, what it left is repainted once more.
    if (!effects_[i].isEmpty() && effects_[i] != effect) rects.push_back(effects_[i]);
    effects_[i] = effect;
    if (plot.countdownUntil || !countdowns_[i].empty()) {
      std::string countdown = countdownAt(plot, now);
      if (countdown != countdowns_[i] || countdown != countdownAt(plot, now + kRepaintLeewayMs)) {
        rects.push_back(countdownReach(plot.prism, countdowns_[i]));
        rects.push_back(countdownReach(plot.prism, countdown));
        countdowns_[i] = std::move(countdown);
      }
    }
  }
  // A sprite's old and new squares, as one rectangle: it moves a pixel or two a frame.
  for (std::size_t k = 0; k < std::max(sprites_.size(), sprites.size()); ++k) {
    if (k < sprites_.size() && k < sprites.size()) {
      rects.push_back(sprites_[k] | sprites[k]);
    } else {
      rects.push_back(k < sprites_.size() ? sprites_[k] : sprites[k]);
    }
  }
  sprites_.assign(sprites.begin(), sprites.end());
  std::erase_if(rects, [](const QRectF& r) { return r.isEmpty(); });
  return damage_;
}

}  // namespace growdeck
