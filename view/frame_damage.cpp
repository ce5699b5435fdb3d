#include "view/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include <QFontMetricsF>
#include <QTransform>

#include "farm/board_layout.h"
#include "view/canvas_text.h"
#include "view/emoji_bitmaps.h"
#include "view/farm_frame.h"
#include "view/plot_effects.h"

namespace growdeck {
namespace {

// A 1-px outline reaches half a pixel past a face's corners, and antialiasing one more.
constexpr double kEdge = 1.5;
constexpr double kPulseScale = 1.08;
// How long after a frame's time its repaint may still be drawn.
constexpr Millis kRepaintLeewayMs = 100;

QRectF around(QPointF p, double left, double up, double right, double down) {
  return QRectF(p.x() - left, p.y() - up, left + right, up + down);
}
QRectF around(QPointF p, double halfWidth, double halfHeight) {
  return around(p, halfWidth, halfHeight, halfWidth, halfHeight);
}

// An emoji of this font size as drawEmoji lays it: the glyph's bitmap is its advance plus 2 px
// each side wide and its font height plus 2 px each side tall. Colour emoji are about as wide
// as their size; half of 1.5 times it leaves room for a fallback font with wider glyphs.
double emojiHalf(double pixelSize) { return 0.75 * pixelSize + 2 + kEdge; }

QRectF pointsBounds(std::span<const QPointF> points) {
  double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF boxReach(const Prism& prism) {
  const QRectF bounds = pointsBounds(prism.top) | pointsBounds(prism.right) | pointsBounds(prism.front);
  return bounds.adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

QRectF topFaceReach(const Prism& prism) { return pointsBounds(prism.top).adjusted(-kEdge, -kEdge, kEdge, kEdge); }

struct TextSize {
  double advance = 0;
  double height = 0;
};

// Labels never change, so each is measured once. Asked for every plot of every frame: looked
// up by the text itself, without making a string of it.
TextSize labelSize(std::string_view label) {
  static std::deque<std::string> texts;
  static std::unordered_map<std::string_view, TextSize> sizes;
  auto it = sizes.find(label);
  if (it == sizes.end()) {
    const QFontMetricsF metrics(sansFont(11, true));
    const std::string_view text = texts.emplace_back(label);
    it = sizes.emplace(text, TextSize{metrics.horizontalAdvance(toQString(label)), metrics.height()}).first;
  }
  return it->second;
}

QRectF labelReach(std::string_view label, QPointF c, double flip) {
  if (label.empty()) return {};
  const TextSize size = labelSize(label);
  // The growth fill is clipped to 30 px either side of the anchor, inside the text's own box.
  const double half = std::max(size.advance / 2 + 3, 31.0);
  const double rise = size.height / 2 + 3;
  const QTransform toBoard = topFaceTextMatrix(flip) * QTransform::fromTranslate(c.x(), c.y() + 6);
  return toBoard.mapRect(QRectF(-half, -rise, 2 * half, 2 * rise)).adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

// The widest character a countdown shows, and the text's height, in the larger of its fonts.
TextSize countdownCharacter() {
  static const TextSize size = [] {
    TextSize s;
    for (const int pixelSize : {9, 10}) {
      const QFontMetricsF metrics(sansFont(pixelSize, true));
      for (const QChar ch : QStringLiteral("0123456789:s-")) s.advance = std::max(s.advance, metrics.horizontalAdvance(ch));
      s.height = std::max(s.height, metrics.ascent() + metrics.descent());
    }
    return s;
  }();
  return size;
}

bool showsPest(Stage stage) {
  return stage == Stage::Watering || stage == Stage::Sprout || stage == Stage::Tree || stage == Stage::Fruit;
}

bool hasStillIcon(Stage stage) {
  return stage == Stage::Sprout || stage == Stage::Tree || stage == Stage::Fallow || stage == Stage::Overworked;
}

// The crop bobbing by 5 px each way, the glow's veil over the top face and its four dots.
QRectF ripeMotion(const Prism& prism, QPointF c) {
  const QRectF icon = around(QPointF(c.x(), c.y() - 2), 20 + kEdge, 25 + kEdge);
  const QRectF dots = around(QPointF(c.x(), c.y() - 6), 14 + 1.2 + kEdge, 7 + 4 + 1.2 + kEdge);
  return icon | dots | topFaceReach(prism);
}

// The three sparkles, standing on their ellipse, and the gold veil over the top face.
QRectF goldenMotion(const Prism& prism, QPointF c) {
  const QRectF sparkles = around(QPointF(c.x(), c.y() - 2), 12 + emojiHalf(8), 6 + 1.25 * 8 + 4, 12 + emojiHalf(8),
                                 6 + 0.5 * 8 + 4);
  return sparkles | topFaceReach(prism);
}

QRectF pestMotion(QPointF c) { return around(QPointF(c.x(), c.y() - 2), 3 + emojiHalf(18), emojiHalf(18)); }

QRectF burstReach(const Prism& prism, QPointF c, bool golden) {
  // The fruit rises 45 px at up to 30 px; particles fly 39 px out and sink 30 px; the gold ring
  // stays inside them; golden particles fly 49 px, flattened to 0.7, and sink 20 px.
  QRectF reach = boxReach(prism);
  reach |= around(QPointF(c.x(), c.y() - 2), emojiHalf(30), 45 + emojiHalf(30), emojiHalf(30), emojiHalf(30));
  reach |= around(c, 39 + 2.5 + kEdge, 39 + 2.5 + kEdge, 39 + 2.5 + kEdge, 39 + 30 + 2.5 + kEdge);
  if (golden) reach |= around(c, 49 + 3 + kEdge, 0.7 * 49 + 3 + kEdge, 49 + 3 + kEdge, 0.7 * 49 + 20 + 3 + kEdge);
  return reach;
}

QRectF removalReach(const Prism& prism, QPointF c) {
  // The pest sways 8 px and rises 40 px; the puff flies 27 px, flattened to 0.6.
  QRectF reach = topFaceReach(prism);
  reach |= around(QPointF(c.x(), c.y() - 2), 8 + emojiHalf(18), 40 + emojiHalf(18), 8 + emojiHalf(18), emojiHalf(18));
  reach |= around(c, 27 + 2 + kEdge, 0.6 * 27 + 2 + kEdge);
  return reach;
}

QRectF scaledAbout(const QRectF& rect, QPointF c, double s) {
  if (rect.isEmpty()) return rect;
  const QRectF scaled(c + (rect.topLeft() - c) * s, c + (rect.bottomRight() - c) * s);
  return scaled.adjusted(-1, -1, 1, 1);
}

// Everything drawn inside the plot's own saved state, which a pulse scales.
QRectF plotBody(const Prism& prism, std::string_view label, double flip, const PlotLook& look, Millis now) {
  const QPointF c = centroid(prism.top);
  QRectF body = boxReach(prism);
  if (hasStillIcon(look.stage)) body |= around(QPointF(c.x(), c.y() - 2), emojiHalf(20), emojiHalf(20));
  if (look.stage == Stage::Fruit) body |= ripeMotion(prism, c);
  if (look.golden) body |= goldenMotion(prism, c) | around(QPointF(c.x(), c.y() - 2), kGlowBitmapSize / 2 + kEdge, kGlowBitmapSize / 2 + kEdge);
  if (look.pest) body |= pestMotion(c);
  body |= countdownReach(prism, plotCountdown(look, now));
  body |= labelReach(label, c, flip);
  return body;
}

QRectF timedEffects(const Prism& prism, const PlotEffects& effects) {
  QRectF reach;
  if (!effects.burst && !effects.removal) return reach;
  const QPointF c = centroid(prism.top);
  if (effects.burst) reach |= burstReach(prism, c, effects.goldenBurst);
  if (effects.removal) reach |= removalReach(prism, c);
  return reach;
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

QRectF countdownReach(const Prism& prism, const std::string& text) {
  if (text.empty()) return {};
  const TextSize character = countdownCharacter();
  const QPointF c = centroid(prism.top);
  return around(countdownAnchor(c), static_cast<double>(text.size()) * character.advance / 2 + 2 + kEdge,
                character.height / 2 + 2 + kEdge);
}

QRectF plotPaintReach(const Prism& prism, std::string_view label, double flip, const PlotLook& look,
                      const PlotEffects& effects, Millis now) {
  QRectF body = plotBody(prism, label, flip, look, now);
  if (effects.pulse) body = scaledAbout(body, centroid(prism.top), kPulseScale);
  return body | timedEffects(prism, effects);
}

QRectF plotMotionReach(const Prism& prism, std::string_view label, double flip, const PlotLook& look,
                       const PlotEffects& effects, Millis now) {
  // A pulse scales and veils the whole plot.
  if (effects.pulse) return plotPaintReach(prism, label, flip, look, effects, now);
  const QPointF c = centroid(prism.top);
  QRectF motion;
  if (look.stage == Stage::Fruit) motion |= ripeMotion(prism, c);
  if (look.golden) motion |= goldenMotion(prism, c);
  if (look.pest) motion |= pestMotion(c);
  return motion | timedEffects(prism, effects);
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
    s.prism = buildPrism(s.col, s.row, s.width, stageLook(s.look.stage).height, kTileWidth, kTileHeight,
                         frame.originX, frame.originY, frame.flip);
    s.paint = plotPaintReach(s.prism, s.label, frame.flip, s.look, {}, frame.now);
    s.motion = plotMotionReach(s.prism, s.label, frame.flip, s.look, effects_[i], frame.now);
    s.countdown = plotCountdown(s.look, frame.now);
  }
  sprites_.assign(frame.sprites.begin(), frame.sprites.end());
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
    const QRectF motion = plotMotionReach(s.prism, s.label, frame.flip, s.look, effects_[i], frame.now);
    if (!motion.isEmpty()) rects.push_back(motion);
    // A ripe plot moves within the same rectangle frame after frame.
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
  std::erase_if(rects, [](const QRectF& r) { return r.isEmpty(); });
  return damage_;
}

}  // namespace growdeck
