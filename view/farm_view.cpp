#include "view/farm_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "view/heatmap.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/plot_reach.h"
#include "view/render_cache/device_blit.h"
#include "view/render_cache/kept_bitmap.h"
#include "view/render_cache/still_layers.h"

namespace growdeck {

using namespace plot_measures;

// A plot's kept bitmaps, each with what it was drawn from.
struct FarmView::PlotLayers {
  KeptBitmap label;  // for a pulse to grow
  PlotPicture labelFor;
  KeptBitmap pulseBox;  // the box alone, grown by a pulse
  PlotPicture pulseBoxFor;
  KeptBitmap glowFace;  // the top face's silhouette in white, for the glow's veil
  KeptBitmap goldFace;  // and in gold, for the golden veil
  Face facesFor{};
};

// What a plot's still layers, or its countdown, were drawn for.
struct FarmView::StillKey {
  PlotPicture plot;
  std::string countdown;
  bool operator==(const StillKey&) const = default;
};

namespace {

// A fruiting plot before its crop is known, and one of a rarity outside the four, ripen as a
// common crop does.
std::string_view commonRipeColor() { return rarityById("common")->ripeColor; }

// How long after a frame's time its repaint may still be drawn: a countdown about to change
// within it counts as changing.
constexpr Millis kRepaintLeewayMs = 100;

bool sameLabel(const PlotPicture& a, const PlotPicture& b) {
  return a.label == b.label && a.growth == b.growth && a.colour == b.colour && a.c == b.c &&
         a.labelRoom == b.labelRoom && a.prism == b.prism;
}

void drawLabel(QPainter& painter, const PlotPicture& plot, double flip) {
  if (!plot.label.empty()) drawKeyLabel(painter, flip, plot.label, plot.growth, plot.colour, plot.c, plot.labelRoom);
}

// The moving parts of a plot drawn plainly, in their order: the ripe glow, the golden crop,
// the pest.
void drawMovingOverlays(QPainter& painter, const PlotPicture& plot, const PlotMotion& motion) {
  if (plot.ripe) drawRipeGlow(painter, plot.prism, motion);
  if (plot.golden) drawGoldenFruit(painter, plot.prism, plot.goldCrop, plot.c, motion);
  if (plot.pest) drawPest(painter, plot.c, motion.pestSway);
}

// The harvest burst and the pest's flight, outside the plot's saved state: a pulse never
// scales them.
void drawTimedEffects(QPainter& painter, const PlotPicture& plot, const PlotEffects& effects) {
  if (effects.bursting())
    drawHarvestBurst(painter, plot.prism, effects.burstCrop, effects.burstGolden, effects.harvestAge, kHarvestBurstMs,
                     effects.harvestTime);
  if (effects.fleeing())
    drawPestRemoval(painter, plot.prism, effects.removalAge, kPestRemovalMs, effects.removalTime);
}

}  // namespace

StageLook stageLook(Stage stage) {
  switch (stage) {
    case Stage::Empty: return {8, "#8B7355", ""};
    case Stage::Watering: return {12, "#4A90D9", ""};
    case Stage::Sprout: return {16, "#7EC850", "🌱"};
    case Stage::Tree: return {22, "#2D8B46", "🌳"};
    case Stage::Fruit: return {kTallestStageHeight, commonRipeColor(), ""};
    case Stage::Fallow: return {6, "#8B8B8B", "💤"};
    case Stage::Overworked: return {10, "#D4845A", "🔒"};
  }
  return {8, "#8B7355", ""};
}

std::string_view ripeColor(std::string_view rarity) {
  const Rarity* known = rarityById(rarity);
  return known ? known->ripeColor : commonRipeColor();
}

double easeInOutCubic(double t) {
  if (t < 0.5) return 4 * t * t * t;
  const double u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

FarmView::FarmView(Clocks clocks) : clocks_(std::move(clocks)) {
  framePrisms_.reserve(kBoardSlots);
  heatmapPrisms_.reserve(kBoardSlots);
  layers_.resize(kBoardSlots);
}

FarmView::~FarmView() = default;

void FarmView::setGameState(const GameState* state) {
  gameState_ = state;
  described_ = false;
}

bool FarmView::setFlipX(bool flipped) {
  const double target = flipped ? -1 : 1;
  if (target == flip_.to) return false;
  // Starting from the factor drawn last keeps a reversal mid-flight free of jumps.
  flip_ = {context_.flipFactor, target, clocks_.monotonic()};
  return true;
}

double FarmView::flipProgress(double monotonicNow) const {
  if (flip_.startTime == 0) return 1;
  return std::clamp((monotonicNow - flip_.startTime) / kFlipDurationMs, 0.0, 1.0);
}

bool FarmView::flipRunning() const { return flipProgress(clocks_.monotonic()) < 1; }

FrameContext FarmView::contextAt(Millis now, double progress) const {
  FrameContext context;
  context.flipFactor = flip_.from + (flip_.to - flip_.from) * easeInOutCubic(progress);
  const double w = (1 - context.flipFactor) / 2;
  context.originX = kOriginXUnflipped * (1 - w) + kOriginXFlipped * w;
  context.originY = kOriginY;
  context.now = now;
  context.labels = labels_;
  return context;
}

void FarmView::setKeyLabels(const KeyLabelTexts* labels) {
  labels_ = labels;
  described_ = false;
  heatmap_.clear();
}

void FarmView::setViewMode(ViewMode mode) {
  viewMode_ = mode;
  if (mode != ViewMode::Heatmap) heatmap_.clear();
}

void FarmView::describe() {
  plots_ = describeBoard(gameState_, labels_, context_.flipFactor, context_.originX, context_.originY);
  ++descriptions_;
  framePrisms_.clear();
  for (const PlotPicture& plot : plots_) framePrisms_.emplace_back(std::string(plot.key), plot.prism);
  described_ = true;
}

void FarmView::readEffects(Millis now) {
  effects_.assign(plots_.size(), PlotEffects{});
  paintReach_.resize(plots_.size());
  countdowns_.resize(plots_.size());
  moving_ = progress_ < 1;
  copiesOnly_ = viewMode_ == ViewMode::Farm && std::abs(context_.flipFactor) == 1;
  for (std::size_t i = 0; i < plots_.size(); ++i) {
    const PlotPicture& plot = plots_[i];
    // The registry holds the few plots something happened to lately.
    if (animations_ && (animations_->recentHits.count(std::string(plot.key)) ||
                        animations_->recentHarvests.count(std::string(plot.key)) ||
                        animations_->recentPestRemovals.count(std::string(plot.key))))
      effects_[i] = effectsOf(animations_, plot.key, now);
    paintReach_[i] = paintReach(plot, effects_[i]);
    countdowns_[i] = countdownAt(plot, now);
    moving_ = moving_ || plot.moves() || effects_[i].any();
    copiesOnly_ = copiesOnly_ && !effects_[i].any();
  }
}

void FarmView::prepare() {
  const Millis now = clocks_.wall();
  const double previousFlip = context_.flipFactor;
  progress_ = flipProgress(clocks_.monotonic());
  context_ = contextAt(now, progress_);
  if (!described_ || context_.flipFactor != previousFlip) describe();
  readEffects(now);
  motion_ = plotMotionAt(now);
}

const std::vector<QRectF>& FarmView::recordChanged() {
  changed_.clear();
  if (!described_) {
    // Drawn whole at the next frame anyway; the pointer meets the new plots meanwhile.
    describe();
    readEffects(context_.now);
    return changed_;
  }
  const std::vector<PlotPicture> before = std::move(plots_);
  const std::vector<QRectF> reachBefore = paintReach_;
  const Millis now = clocks_.wall();
  describe();
  for (std::size_t i = 0; i < plots_.size(); ++i) {
    if (plots_[i] == before[i]) continue;
    changed_.push_back(reachBefore[i] | countdownReach(before[i].prism, countdowns_[i]));
    const PlotEffects effects = effectsOf(animations_, plots_[i].key, now);
    changed_.push_back(paintReach(plots_[i], effects) | countdownReach(plots_[i].prism, countdownAt(plots_[i], now)));
  }
  readEffects(context_.now);
  return changed_;
}

std::optional<Millis> FarmView::nextCountdownChange(Millis now) const {
  std::optional<Millis> next;
  for (const PlotPicture& plot : plots_) {
    if (!plot.countdownUntil || *plot.countdownUntil <= now) continue;
    // The text shows whole seconds rounded up: it changes as the time left reaches each whole
    // second. The frame before that, within the repaint's leeway, repaints it already.
    const Millis left = *plot.countdownUntil - now;
    Millis change = now + (left % 1000 == 0 ? 1000 : left % 1000);
    if (change - kRepaintLeewayMs > now) change -= kRepaintLeewayMs;
    next = next ? std::min(*next, change) : change;
  }
  return next;
}

bool FarmView::drawFrame(QPainter& painter) {
  if (!painter.isActive()) return false;
  described_ = false;
  prepare();
  paint(painter);
  return progress_ < 1;
}

bool FarmView::inClip(const QRectF& reach) const {
  // Whole pixels, with room for rounding, against the region being painted.
  return !clip_ || clip_->intersects(reach.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FarmView::paint(QPainter& painter) {
  if (!painter.isActive()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (viewMode_ == ViewMode::Heatmap) {
    clearBoard(painter);
    heatmapPrisms_.clear();
    FrameContext context = context_;
    context.painter = &painter;
    heatmap_.draw(context, gameState_, heatmapPrisms_);
  } else {
    paintFarm(painter);
  }
  painter.restore();
}

void FarmView::clearBoard(QPainter& painter) {
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRectF(0, 0, kBoardWidth, kBoardHeight), Qt::transparent);
  painter.restore();
}

void FarmView::paintFarm(QPainter& painter) {
  // Painting only part of the surface: plots that draw nothing there are left out.
  clip_.reset();
  if (painter.hasClipping()) clip_ = painter.clipRegion();
  const QTransform toDevice = painter.deviceTransform();
  // Kept layers hold a board at rest, drawn on a grid of square device pixels.
  const bool kept = std::abs(context_.flipFactor) == 1 && toDevice.type() <= QTransform::TxScale &&
                    std::abs(toDevice.m11() - toDevice.m22()) < 1e-9 && toDevice.m11() > 0;
  if (kept) {
    paintLayered(painter, toDevice);
  } else {
    paintAfresh(painter);
  }
  clip_.reset();
}

void FarmView::paintAfresh(QPainter& painter) {
  clearBoard(painter);
  for (std::size_t i = 0; i < plots_.size(); ++i) {
    if (!inClip(paintReach_[i])) continue;
    paintPlain(painter, i);
    drawTimedEffects(painter, plots_[i], effects_[i]);
  }
  // Countdowns over every plot, so that no taller plot in front hides one.
  for (std::size_t i = 0; i < plots_.size(); ++i) {
    if (!countdowns_[i].empty() && inClip(countdownReach(plots_[i].prism, countdowns_[i])))
      drawCountdown(painter, plots_[i].stage, countdowns_[i], plots_[i].c);
  }
}

namespace {

// A plot's layers in a kept frame, in their order; the countdowns come after every plot's.
enum Slot : std::size_t { kBox, kMoving, kLabel, kEffects, kSlots };

}  // namespace

template <class Pixels>
void FarmView::layPlot(std::size_t i, const Pixels& pixels) {
  const PlotPicture& plot = plots_[i];
  const PlotEffects& effects = effects_[i];
  StillLayers::Layer* layer = &boardLayers_[kSlots * i];
  std::fill_n(layer, kSlots, StillLayers::Layer{});
  const auto moves = [&](const QRectF& reach) { return StillLayers::Layer{pixels(reach), true}; };
  if (effects.pulsing()) {
    // A pulse grows the whole plot: all of it moves.
    layer[kMoving] = moves(paintReach_[i]);
  } else {
    QRectF box = plot.still;
    if (plot.moves()) {
      box = boxReach(plot.prism);
      if (!plot.icon.empty()) box |= stillIconReach(plot.c);
      // The still gold fruit lies between moving parts: it is laid with them.
      layer[kMoving] = moves(plot.goldCrop.empty() ? plot.moving : plot.moving | goldenFruitReach(plot.prism));
      if (!plot.label.empty()) layer[kLabel] = {pixels(labelReach(plot.label, plot.c, context_.flipFactor)), false};
    }
    layer[kBox] = {pixels(box), false};
    layer[kEffects] = moves(effectReach(plot, effects));
  }
}

void FarmView::keepStill(QPainter& painter, const QTransform& toDevice) {
  const std::size_t n = plots_.size();
  const double flip = context_.flipFactor;
  const auto pixels = [&](const QRectF& r) {
    // Whole device pixels around it, and one more for the rounding of the sprites' places.
    return r.isEmpty() ? QRect() : toDevice.mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
  };
  // Most frames change nothing but the clock: the plots' layers are worked out again only
  // when the plots were described again, the scale changed or an effect began or ended.
  const bool again = descriptions_ != layeredDescriptions_ || toDevice != layeredToDevice_ ||
                     boardLayers_.size() != kSlots * n + n;
  layeredDescriptions_ = descriptions_;
  layeredToDevice_ = toDevice;
  if (again) {
    boardLayers_.assign(kSlots * n + n, StillLayers::Layer{});
    layeredEffects_.assign(n, EffectsShown{});
    stillKeys_.resize(2 * n);
  }
  redrawn_.assign(boardLayers_.size(), false);
  for (std::size_t i = 0; i < n; ++i) {
    const PlotPicture& plot = plots_[i];
    const PlotEffects& effects = effects_[i];
    const EffectsShown shown{effects.pulsing(), effects.bursting(), effects.fleeing(), effects.burstGolden};
    if (again || shown != layeredEffects_[i]) {
      layeredEffects_[i] = shown;
      layPlot(i, pixels);
      StillKey key{plot, {}};
      const bool redrawn = stillKeys_[i] != key;
      if (redrawn) stillKeys_[i] = std::move(key);
      std::fill_n(redrawn_.begin() + static_cast<std::ptrdiff_t>(kSlots * i), kSlots, redrawn);
    }
    // Countdowns over every plot, so that no taller plot in front hides one.
    const std::size_t c = kSlots * n + i;
    if (!again && countdowns_[i] == stillKeys_[n + i].countdown) continue;
    boardLayers_[c] = {countdowns_[i].empty() ? QRect() : pixels(countdownReach(plot.prism, countdowns_[i])), false};
    StillKey countdown{plot, countdowns_[i]};
    redrawn_[c] = stillKeys_[n + i] != countdown;
    if (redrawn_[c]) stillKeys_[n + i] = std::move(countdown);
  }
  const StillLayers::Frame frame{toDevice, pixels(QRectF(0, 0, kBoardWidth, kBoardHeight)),
                                 painter.device() ? painter.device()->devicePixelRatioF() : 1.0,
                                 painter.renderHints()};
  still_.update(frame, boardLayers_, redrawn_, [&](QPainter& on, std::size_t index) {
    if (index >= kSlots * n) {
      const PlotPicture& plot = plots_[index - kSlots * n];
      drawCountdown(on, plot.stage, countdowns_[index - kSlots * n], plot.c);
      return;
    }
    const PlotPicture& plot = plots_[index / kSlots];
    if (index % kSlots == kLabel) {
      drawLabel(on, plot, flip);
      return;
    }
    drawPrism(on, plot.prism, plot.colour);
    drawStillIcon(on, plot.icon, plot.c);
    if (!plot.moves()) drawLabel(on, plot, flip);
  });
}

void FarmView::paintLayered(QPainter& painter, const QTransform& toDevice) {
  // The layers are kept in the board's own device pixels, whatever whole-pixel offset the
  // surface puts it at (the window's backing store, or a buffer of the board alone), so that
  // a frame drawn on the other surface keeps them.
  const QPoint shift(static_cast<int>(std::floor(toDevice.dx())), static_cast<int>(std::floor(toDevice.dy())));
  const QTransform local = toDevice * QTransform::fromTranslate(-shift.x(), -shift.y());
  sprites_.setScale(local.m11());
  keepStill(painter, local);
  const QTransform board = painter.worldTransform();
  const QTransform device = QTransform::fromTranslate(shift.x(), shift.y()) * beneathWorld(painter).inverted();
  painter.setWorldTransform(device);
  still_.copyBase(painter);
  // The layers' reaches are the device pixels the painter now counts in.
  const std::optional<QRegion> clip = painter.hasClipping() ? std::optional(painter.clipRegion()) : std::nullopt;
  const auto shows = [&](std::size_t index) {
    const QRect& reach = boardLayers_[index].reach;
    return !reach.isEmpty() && (!clip || clip->intersects(reach));
  };
  for (std::size_t i = 0; i < plots_.size(); ++i) {
    if (shows(kSlots * i + kMoving)) {
      if (effects_[i].pulsing()) {
        painter.setWorldTransform(board);
        paintPulsing(painter, toDevice, i);
        drawTimedEffects(painter, plots_[i], effects_[i]);
        painter.setWorldTransform(device);
      } else {
        placeMoving(painter, local, i);
      }
      still_.copyCover(painter, kSlots * i + kMoving);
    }
    if (shows(kSlots * i + kEffects)) {
      painter.setWorldTransform(board);
      drawTimedEffects(painter, plots_[i], effects_[i]);
      painter.setWorldTransform(device);
      still_.copyCover(painter, kSlots * i + kEffects);
    }
  }
  painter.setWorldTransform(board);
}

void FarmView::placeMoving(QPainter& device, const QTransform& toDevice, std::size_t i) {
  const PlotPicture& plot = plots_[i];
  PlotLayers& layers = layers_[i];
  const double ratio = device.device() ? device.device()->devicePixelRatioF() : 1.0;
  const QPainter::RenderHints hints = device.renderHints();
  const PlotMotion& m = motion_;
  const auto at = [&](QPointF boardPoint) { return toDevice.map(boardPoint); };
  if (plot.ripe || plot.golden) {
    if (!layers.glowFace.keptFor(toDevice) || layers.facesFor != plot.prism.top) {
      const QRectF bounds = faceReach(plot.prism.top);
      layers.glowFace.redraw(toDevice, bounds, ratio, hints,
                             [&](QPainter& on) { fillFace(on, plot.prism.top, QColor(255, 255, 255), false); });
      layers.goldFace.redraw(toDevice, bounds, ratio, hints,
                             [&](QPainter& on) { fillFace(on, plot.prism.top, hexColor(kGoldColor), false); });
      layers.facesFor = plot.prism.top;
    }
  }
  if (!plot.crop.empty())
    PlotSprites::place(device, sprites_.crop(plot.crop), at(QPointF(plot.c.x(), plot.c.y() - kIconLift + m.bob)));
  if (plot.ripe) {
    device.setOpacity(m.glowVeil);
    layers.glowFace.copyTo(device);
    const SpriteBitmap& dot = sprites_.dot();
    for (std::size_t k = 0; k < m.dots.size(); ++k) {
      device.setOpacity(m.dotAlpha[k]);
      PlotSprites::place(device, dot, at(plot.c + m.dots[k]));
    }
    device.setOpacity(1);
  }
  if (plot.golden) {
    if (!plot.goldCrop.empty())
      PlotSprites::place(device, sprites_.goldGlow(plot.goldCrop), at(QPointF(plot.c.x(), plot.c.y() - kIconLift)));
    const SpriteBitmap& sparkle = sprites_.sparkle();
    for (const QPointF& s : m.sparkles) PlotSprites::place(device, sparkle, at(plot.c + s));
    device.setOpacity(std::clamp(m.goldVeil, 0.0, 1.0));
    layers.goldFace.copyTo(device);
    device.setOpacity(1);
  }
  if (plot.pest)
    PlotSprites::place(device, sprites_.pest(), at(QPointF(plot.c.x() + m.pestSway, plot.c.y() - kIconLift)));
}

void FarmView::keepLabel(PlotLayers& layers, const PlotPicture& plot, const QTransform& toDevice, double ratio,
                         QPainter::RenderHints hints) const {
  if (layers.label.keptFor(toDevice) && sameLabel(layers.labelFor, plot)) return;
  const double flip = context_.flipFactor;
  layers.label.redraw(toDevice, labelExtent(plot.label, plot.c, flip), ratio, hints,
                      [&](QPainter& on) { drawLabel(on, plot, flip); });
  layers.labelFor = plot;
}

void FarmView::paintPulsing(QPainter& painter, const QTransform& toDevice, std::size_t i) {
  // The resting box and label, grown about the top face's centre; what lies between them (the
  // veil, the icon, the moving parts) drawn afresh under the same growth.
  const PlotPicture& plot = plots_[i];
  const PlotEffects& effects = effects_[i];
  PlotLayers& layers = layers_[i];
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QPainter::RenderHints hints = painter.renderHints();
  if (!layers.pulseBox.keptFor(toDevice) || layers.pulseBoxFor.prism != plot.prism ||
      layers.pulseBoxFor.colour != plot.colour) {
    layers.pulseBox.redraw(toDevice, boxExtent(plot.prism).adjusted(-2, -2, 2, 2), ratio, hints,
                           [&](QPainter& on) { drawPrism(on, plot.prism, plot.colour); });
    layers.pulseBoxFor = plot;
  }
  const double scale = hitPulseScale(effects.hitAge);
  const QPointF centre = toDevice.map(plot.c);
  layers.pulseBox.copyScaledTo(painter, centre, scale);
  painter.save();
  scaleForHitPulse(painter, plot.prism, scale);
  veilForHitPulse(painter, plot.prism, effects.hitAge);
  drawStillIcon(painter, plot.icon, plot.c);
  drawRipeCrop(painter, plot.crop, plot.c, motion_.bob);
  drawMovingOverlays(painter, plot, motion_);
  painter.restore();
  if (plot.label.empty()) return;
  keepLabel(layers, plot, toDevice, ratio, hints);
  layers.label.copyScaledTo(painter, centre, scale);
}

void FarmView::paintPlain(QPainter& painter, std::size_t i) const {
  // The box (pulsing or not), the stage icon, the ripe glow, the golden crop, the pest and the
  // label, every part drawn afresh.
  const PlotPicture& plot = plots_[i];
  const PlotEffects& effects = effects_[i];
  painter.save();
  if (effects.pulsing()) {
    drawHitPulse(painter, plot.prism, plot.colour, effects.hitAge, kHitPulseMs);
  } else {
    drawPrism(painter, plot.prism, plot.colour);
  }
  drawStillIcon(painter, plot.icon, plot.c);
  drawRipeCrop(painter, plot.crop, plot.c, motion_.bob);
  drawMovingOverlays(painter, plot, motion_);
  drawLabel(painter, plot, context_.flipFactor);
  painter.restore();
}

}  // namespace growdeck
