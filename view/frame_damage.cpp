#include "view/frame_damage.h"

#include <algorithm>
#include <cmath>

#include "farm/board_layout.h"
#include "view/farm_frame.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/plot_reach.h"

namespace growdeck {
namespace {

// How long after a frame's time its repaint may still be drawn.
constexpr Millis kRepaintLeewayMs = 100;

// Where the plot's slow movements changed between two held values.
void addMotionChanges(std::vector<QRectF>& rects, const Prism& prism, const PlotLook& look, const PlotMotion& was,
                      const PlotMotion& now) {
  const QPointF c = centroid(prism.top);
  if (look.stage == Stage::Fruit) {
    if (now.cropDiffers(was)) rects.push_back(ripeCropReach(c));
    const bool veil = now.glowVeil != was.glowVeil || (look.golden && now.goldVeil != was.goldVeil);
    if (veil) rects.push_back(faceReach(prism.top));
    if (now.dots != was.dots || now.dotAlpha != was.dotAlpha) rects.push_back(ripeDotsReach(prism));
  }
  if (look.golden && now.sparkles != was.sparkles) rects.push_back(goldenSparklesReach(prism));
  if (look.pest && now.pestDiffers(was)) rects.push_back(pestReach(c));
}

bool hasStillIcon(Stage stage) {
  return stage == Stage::Sprout || stage == Stage::Tree || stage == Stage::Fallow || stage == Stage::Overworked;
}

// The ripe crop bobbing, the glow's veil over the top face and its four dots.
QRectF ripeMotion(const Prism& prism, QPointF c) { return ripeCropReach(c) | ripeGlowReach(prism); }

// Everything drawn inside the plot's own saved state, which a pulse scales.
QRectF plotBody(const Prism& prism, std::string_view label, double flip, const PlotLook& look, Millis now) {
  const QPointF c = centroid(prism.top);
  QRectF body = boxReach(prism);
  if (hasStillIcon(look.stage)) body |= stillIconReach(c);
  if (look.stage == Stage::Fruit) body |= ripeMotion(prism, c);
  if (look.golden) body |= goldenFruitReach(prism);
  if (look.pest) body |= pestReach(c);
  body |= countdownReach(prism, plotCountdown(look, now));
  body |= labelReach(label, c, flip);
  return body;
}

QRectF timedEffects(const Prism& prism, const PlotEffects& effects) {
  QRectF reach;
  if (effects.burst) reach |= harvestBurstReach(prism, effects.goldenBurst);
  if (effects.removal) reach |= pestRemovalReach(prism);
  return reach;
}

// What the timed effects move; a pulse scales and veils the whole plot.
QRectF effectMotion(const Prism& prism, std::string_view label, double flip, const PlotLook& look,
                    const PlotEffects& effects, Millis now) {
  if (effects.pulse) return plotPaintReach(prism, label, flip, look, effects, now);
  return timedEffects(prism, effects);
}

const Cell* cellOf(const GameState* state, const std::string& key) {
  if (state == nullptr) return nullptr;
  const auto it = state->cells.find(key);
  return it == state->cells.end() ? nullptr : &it->second;
}

}  // namespace

PlotLook plotLook(const Cell* cell) {
  PlotLook look;
  if (cell == nullptr) return look;
  look.stage = cell->stage;
  look.hitCount = cell->hitCount;
  look.cropId = cell->cropId;
  look.golden = cell->stage == Stage::Fruit && cell->isGolden;
  look.pest = cell->hasPest && showsPest(cell->stage);
  if (cell->stage == Stage::Overworked) look.countdownUntil = cell->overworkedUntil;
  if (cell->stage == Stage::Fallow) look.countdownUntil = cell->fallowUntil;
  return look;
}

std::string plotCountdown(const PlotLook& look, Millis now) {
  if (!look.countdownUntil) return {};
  return countdownText(look.stage, *look.countdownUntil, now);
}

QRectF plotPaintReach(const Prism& prism, std::string_view label, double flip, const PlotLook& look,
                      const PlotEffects& effects, Millis now) {
  QRectF body = plotBody(prism, label, flip, look, now);
  if (effects.pulse) body = hitPulseReach(body, prism);
  return body | timedEffects(prism, effects);
}

FrameDamage::FrameDamage() {
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    Slot s;
    s.key = std::string(slot.keyCode);
    s.label = slot.label;
    s.row = row;
    s.col = col;
    s.width = slot.width;
    slotOf_.emplace(s.key, slots_.size());
    slots_.push_back(std::move(s));
  });
  effects_.resize(slots_.size());
  damage_.rects.reserve(4 * slots_.size());
}

void FrameDamage::setKeyLabels(const KeyLabelTexts* labels) {
  std::size_t i = 0;
  forEachSlot([&](const KeySlot& slot, int, double) { slots_[i++].label = shownLabel(labels, slot); });
  invalidate();
}

void FrameDamage::readEffects(const Animations* animations, Millis now) {
  std::fill(effects_.begin(), effects_.end(), PlotEffects{});
  if (animations == nullptr) return;
  // The registry holds the few plots something happened to lately; look those up, not every slot.
  const auto effectsFor = [&](const std::string& key) -> PlotEffects* {
    const auto it = slotOf_.find(key);
    return it == slotOf_.end() ? nullptr : &effects_[it->second];
  };
  for (const auto& [key, at] : animations->recentHits) {
    if (static_cast<double>(now - at) >= kHitPulseMs) continue;
    if (PlotEffects* e = effectsFor(key)) e->pulse = true;
  }
  for (const auto& [key, at] : animations->recentHarvests) {
    if (static_cast<double>(now - at) >= kHarvestBurstMs) continue;
    if (PlotEffects* e = effectsFor(key)) {
      e->burst = true;
      const auto golden = animations->harvestGolden.find(key);
      e->goldenBurst = golden != animations->harvestGolden.end() && golden->second;
    }
  }
  for (const auto& [key, at] : animations->recentPestRemovals) {
    if (static_cast<double>(now - at) >= kPestRemovalMs) continue;
    if (PlotEffects* e = effectsFor(key)) e->removal = true;
  }
}

void FrameDamage::rebuild(const Frame& frame) {
  readEffects(frame.animations, frame.now);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.look = plotLook(cellOf(frame.state, s.key));
    s.prism = buildPrism(s.col, s.row, s.width, stageLook(s.look.stage).height, kTileWidth, kTileHeight, frame.originX,
                         frame.originY, frame.flip);
    s.paint = plotPaintReach(s.prism, s.label, frame.flip, s.look, {}, frame.now);
    s.motion = effectMotion(s.prism, s.label, frame.flip, s.look, effects_[i], frame.now);
    s.countdown = plotCountdown(s.look, frame.now);
  }
  sprites_.assign(frame.sprites.begin(), frame.sprites.end());
  motion_ = frame.motion;
  flip_ = frame.flip;
  originX_ = frame.originX;
  originY_ = frame.originY;
  full_ = false;
}

const std::vector<QRectF>& FrameDamage::cellsChanged(const GameState* state, const Animations* animations, Millis now) {
  changed_.clear();
  if (full_) return changed_;
  readEffects(animations, now);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    PlotLook look = plotLook(cellOf(state, s.key));
    if (look == s.look) continue;
    changed_.push_back(s.paint);
    s.look = std::move(look);
    s.prism = buildPrism(s.col, s.row, s.width, stageLook(s.look.stage).height, kTileWidth, kTileHeight, originX_,
                         originY_, flip_);
    s.paint = plotPaintReach(s.prism, s.label, flip_, s.look, {}, now);
    changed_.push_back(plotPaintReach(s.prism, s.label, flip_, s.look, effects_[i], now));
  }
  return changed_;
}

const FrameDamage::Damage& FrameDamage::next(const Frame& frame) {
  damage_.full = false;
  damage_.rects.clear();
  // While the perspective turns every box moves; it is followed plot by plot only at rest.
  if (full_ || frame.flip != flip_ || std::abs(frame.flip) != 1) {
    rebuild(frame);
    damage_.full = true;
    return damage_;
  }
  readEffects(frame.animations, frame.now);
  auto& rects = damage_.rects;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    addMotionChanges(rects, s.prism, s.look, motion_, frame.motion);
    const QRectF motion = effectMotion(s.prism, s.label, frame.flip, s.look, effects_[i], frame.now);
    if (!motion.isEmpty()) rects.push_back(motion);
    // Where an effect ended, what it left is repainted once more.
    if (!s.motion.isEmpty() && s.motion != motion) rects.push_back(s.motion);
    s.motion = motion;
    if (s.look.countdownUntil || !s.countdown.empty()) {
      std::string countdown = plotCountdown(s.look, frame.now);
      // The repaint comes a little after this frame's time; a text about to change is
      // repainted now as well, so that it is not drawn new only where something else moved.
      if (countdown != s.countdown || countdown != plotCountdown(s.look, frame.now + kRepaintLeewayMs)) {
        rects.push_back(countdownReach(s.prism, s.countdown));
        const QRectF now = countdownReach(s.prism, countdown);
        rects.push_back(now);
        // A longer text reaches further: what the plot draws grows with it.
        s.paint |= now;
        s.countdown = std::move(countdown);
      }
    }
  }
  // A sprite's old and new squares, as one rectangle: it moves a pixel or two a frame.
  for (std::size_t k = 0; k < std::max(sprites_.size(), frame.sprites.size()); ++k) {
    if (k < sprites_.size() && k < frame.sprites.size()) {
      rects.push_back(sprites_[k] | frame.sprites[k]);
    } else {
      rects.push_back(k < sprites_.size() ? sprites_[k] : frame.sprites[k]);
    }
  }
  sprites_.assign(frame.sprites.begin(), frame.sprites.end());
  motion_ = frame.motion;
  std::erase_if(rects, [](const QRectF& r) { return r.isEmpty(); });
  return damage_;
}

MotionParts FrameDamage::motionParts() const {
  MotionParts parts;
  for (const Slot& s : slots_) {
    parts.ripe = parts.ripe || s.look.stage == Stage::Fruit;
    parts.golden = parts.golden || s.look.golden;
    parts.pest = parts.pest || s.look.pest;
  }
  return parts;
}

bool FrameDamage::effectsRunning() const {
  return std::any_of(effects_.begin(), effects_.end(), [](const PlotEffects& e) { return e.any(); });
}

std::optional<Millis> FrameDamage::nextCountdownChange(Millis now) const {
  std::optional<Millis> next;
  for (const Slot& s : slots_) {
    if (!s.look.countdownUntil || *s.look.countdownUntil <= now) continue;
    // The text shows whole seconds rounded up: it changes as the time left reaches each whole
    // second. The frame before that, within the repaint's leeway, repaints it already.
    const Millis left = *s.look.countdownUntil - now;
    Millis change = now + (left % 1000 == 0 ? 1000 : left % 1000);
    if (change - kRepaintLeewayMs > now) change -= kRepaintLeewayMs;
    next = next ? std::min(*next, change) : change;
  }
  return next;
}

}  // namespace growdeck
