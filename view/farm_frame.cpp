#include "view/farm_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <QPainter>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "view/frame_damage.h"
#include "view/heatmap.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/render_cache/device_blit.h"

namespace growdeck {

// One plot in one frame: its record, its look and its effects from the registry, looked up
// once and then drawn, plainly or through the bitmaps of the parts at rest.
struct PlotFrame {
  std::string key;
  std::string_view label;  // as the user's keyboard layout names the key, when handed in
  double labelRoom = 0;
  const Cell* cell = nullptr;
  Stage stage = Stage::Empty;
  QColor colour;
  Prism prism;
  QPointF c;  // the top face's centre
  double hitAge = std::numeric_limits<double>::infinity();
  double harvestAge = hitAge;
  double removalAge = hitAge;
  Millis harvestTime = 0;
  Millis removalTime = 0;
  std::string_view burstCrop = "apple";  // the registry's own text, which outlives the frame
  bool burstGolden = false;
  PlotLook look;  // what of the record shows, as the repaint region reads it

  bool pulsing() const { return hitAge < kHitPulseMs; }
  bool bursting() const { return harvestAge < kHarvestBurstMs; }
  bool fleeing() const { return removalAge < kPestRemovalMs; }
  bool countdownShown() const { return look.countdownUntil.has_value(); }
};

namespace {

constexpr std::string_view kRipeRed = "#FF6B6B";

// Device pixels to a board pixel on this painter.
double deviceScaleOf(const QPainter& painter) {
  const QTransform& t = painter.deviceTransform();
  return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// Age of a registry entry, or "infinitely old" when the key has none.
template <class Map>
double ageOf(const Map& map, const std::string& key, Millis now) {
  const auto it = map.find(key);
  return it == map.end() ? std::numeric_limits<double>::infinity() : static_cast<double>(now - it->second);
}

// The box's corners and colour; with them its still icon and, when drawn along, its label.
PlotRestCache::Look boxLook(const PlotFrame& plot, bool withIcon, bool withLabel) {
  PlotRestCache::Look look{};
  std::size_t i = 0;
  for (const auto* face : {&plot.prism.top, &plot.prism.right, &plot.prism.front}) {
    for (const QPointF& p : *face) {
      look[i++] = p.x();
      look[i++] = p.y();
    }
  }
  look[i++] = static_cast<double>(plot.colour.rgba());
  look[i++] = withIcon ? static_cast<double>(plot.stage) : -1;
  look[i++] = withLabel ? (plot.cell ? static_cast<double>(plot.cell->hitCount) : -1) : -2;
  return look;
}

// The box's bitmap holds its outline with a pixel to spare.
QRectF boxBounds(const Prism& prism) { return boxExtent(prism).adjusted(-2, -2, 2, 2); }

PlotRestCache::Look labelLook(const PlotFrame& plot, double flip) {
  // The label's text and its slot never change; its growth fill follows the hits at this stage.
  PlotRestCache::Look look{};
  look[0] = static_cast<double>(plot.colour.rgba());
  look[1] = plot.c.x();
  look[2] = plot.c.y();
  look[3] = flip;
  look[4] = static_cast<double>(plot.stage);
  look[5] = plot.cell ? static_cast<double>(plot.cell->hitCount) : -1;
  return look;
}

// What moves over the box and under the label: the ripe glow, the golden crop and the pest.
void drawOverlays(const FrameContext& context, const PlotFrame& plot) {
  QPainter& painter = *context.painter;
  if (plot.stage == Stage::Fruit) drawRipeGlow(context, plot.prism);
  if (plot.stage == Stage::Fruit && plot.cell && plot.cell->isGolden)
    drawGoldenFruit(context, plot.prism, *plot.cell, plot.c);
  if (plot.look.pest) drawPest(painter, plot.c, context.motion.pestSway);
}

// The harvest burst and the pest's flight, outside the plot's saved state: a pulse never
// scales them.
void drawTimedEffects(QPainter& painter, const PlotFrame& plot) {
  if (plot.bursting())
    drawHarvestBurst(painter, plot.prism, plot.burstCrop, plot.burstGolden, plot.harvestAge, kHarvestBurstMs,
                     plot.harvestTime);
  if (plot.fleeing()) drawPestRemoval(painter, plot.prism, plot.removalAge, kPestRemovalMs, plot.removalTime);
}

// Draws the plot as it is, every part afresh, in the order of the frame: the box (pulsing or
// not), the stage icon, the ripe glow, the golden crop, the pest and the label, then the
// harvest burst and the pest's flight. Its countdown comes after every plot.
void drawPlotPlain(const FrameContext& context, const PlotFrame& plot) {
  QPainter& painter = *context.painter;
  painter.save();
  if (plot.pulsing()) {
    drawHitPulse(painter, plot.prism, plot.colour, plot.hitAge, kHitPulseMs);
  } else {
    drawPrism(painter, plot.prism, plot.colour);
  }
  drawStageIcon(painter, plot.stage, plot.cell, plot.c, context.motion.bob);
  drawOverlays(context, plot);
  if (!plot.label.empty())
    drawKeyLabel(context, plot.label, plot.cell, plot.stage, plot.colour, plot.c, plot.labelRoom);
  painter.restore();
  drawTimedEffects(painter, plot);
}

}  // namespace

StageLook stageLook(Stage stage) {
  switch (stage) {
    case Stage::Empty: return {8, "#8B7355", ""};
    case Stage::Watering: return {12, "#4A90D9", ""};
    case Stage::Sprout: return {16, "#7EC850", "🌱"};
    case Stage::Tree: return {22, "#2D8B46", "🌳"};
    case Stage::Fruit: return {26, kRipeRed, ""};
    case Stage::Fallow: return {6, "#8B8B8B", "💤"};
    case Stage::Overworked: return {10, "#D4845A", "🔒"};
  }
  return {8, "#8B7355", ""};
}

std::string_view ripeColor(std::string_view rarity) {
  if (rarity == "uncommon") return "#4ADE80";
  if (rarity == "rare") return "#60A5FA";
  if (rarity == "legendary") return "#F59E0B";
  return kRipeRed;
}

double easeInOutCubic(double t) {
  if (t < 0.5) return 4 * t * t * t;
  const double u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

FarmFrame::FarmFrame(Clocks clocks) : clocks_(std::move(clocks)) {
  framePrisms_.reserve(kBoardSlots);
  countdowns_.reserve(kBoardSlots);
}

bool FarmFrame::setFlipX(bool flipped) {
  const double target = flipped ? -1 : 1;
  if (target == flip_.to) return false;
  // Starting from the factor drawn last keeps a reversal mid-flight free of jumps.
  flip_ = {flipFactor_, target, clocks_.monotonic()};
  return true;
}

double FarmFrame::flipProgress(double monotonicNow) const {
  if (flip_.startTime == 0) return 1;
  return std::clamp((monotonicNow - flip_.startTime) / kFlipDurationMs, 0.0, 1.0);
}

bool FarmFrame::flipRunning() const { return flipProgress(clocks_.monotonic()) < 1; }

FrameContext FarmFrame::contextAt(Millis now, double progress) const {
  FrameContext context;
  context.flipFactor = flip_.from + (flip_.to - flip_.from) * easeInOutCubic(progress);
  const double w = (1 - context.flipFactor) / 2;
  context.originX = kOriginXUnflipped * (1 - w) + kOriginXFlipped * w;
  context.originY = kOriginY;
  context.now = now;
  context.labels = labels_;
  return context;
}

void FarmFrame::setKeyLabels(const KeyLabelTexts* labels) {
  labels_ = labels;
  // The kept bitmaps hold the old texts.
  restingBoxes_ = PlotRestCache();
  restingLabels_ = PlotRestCache();
  pulsingBoxes_ = PlotRestCache();
  heatmap_.clear();
}

void FarmFrame::setViewMode(ViewMode mode) {
  viewMode_ = mode;
  if (mode != ViewMode::Heatmap) heatmap_.clear();
}

FrameContext FarmFrame::frameContext() const { return contextAt(clocks_.wall(), flipProgress(clocks_.monotonic())); }

bool FarmFrame::drawFrame(QPainter& painter) {
  if (!painter.isActive()) return false;
  const Millis now = clocks_.wall();
  const double progress = flipProgress(clocks_.monotonic());
  FrameContext context = contextAt(now, progress);
  context.painter = &painter;
  context.motion = heldMotion_ ? *heldMotion_ : plotMotion(now, deviceScaleOf(painter));
  flipFactor_ = context.flipFactor;
  // Painting only part of the surface: plots that draw nothing there are left out.
  clip_.reset();
  if (painter.hasClipping()) clip_ = painter.clipRegion();

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRectF(0, 0, kBoardWidth, kBoardHeight), Qt::transparent);
  painter.restore();
  framePrisms_.clear();

  if (viewMode_ == ViewMode::Heatmap) {
    drawHeatmap(context);
    // The characters go on strolling over the heatmap.
    if (charactersPass_) charactersPass_(context);
    painter.restore();
    return progress < 1;
  }

  countdowns_.clear();
  forEachSlot([&](const KeySlot& slot, int row, double col) { drawPlot(context, slot, row, col); });
  for (const PendingCountdown& countdown : countdowns_) {
    drawCountdown(painter, *countdown.cell, countdown.stage, countdown.centroid, now);
  }
  if (charactersPass_) charactersPass_(context);
  painter.restore();
  // The slow movements and the timed effects are the frame loop's to follow.
  return progress < 1;
}

bool FarmFrame::inClip(const QRectF& reach) const {
  // Whole pixels, with room for rounding, against the region being painted.
  return !clip_ || clip_->intersects(reach.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FarmFrame::drawHeatmap(const FrameContext& context) {
  if (restCacheEnabled_) {
    heatmap_.draw(context, gameState_, framePrisms_);
  } else {
    drawHeatmapPass(context, gameState_, framePrisms_);
  }
}

PlotFrame FarmFrame::lookUpPlot(const FrameContext& context, const KeySlot& slot, int row, double col) const {
  PlotFrame plot;
  plot.key = std::string(slot.keyCode);
  plot.label = shownLabel(context.labels, slot);
  plot.labelRoom = labelRoom(slot.width);
  if (gameState_) {
    const auto it = gameState_->cells.find(plot.key);
    if (it != gameState_->cells.end()) plot.cell = &it->second;
  }
  plot.stage = plot.cell ? plot.cell->stage : Stage::Empty;
  plot.look = plotLook(plot.cell);
  const StageLook look = stageLook(plot.stage);
  std::string_view colourText = look.colour;
  if (plot.stage == Stage::Fruit && plot.cell && plot.cell->cropId) {
    if (const Crop* crop = cropsById(*plot.cell->cropId)) colourText = ripeColor(crop->rarity);
  }
  plot.colour = hexColor(colourText);
  plot.prism = buildPrism(col, row, slot.width, look.height, kTileWidth, kTileHeight, context.originX, context.originY,
                          context.flipFactor);
  plot.c = centroid(plot.prism.top);

  if (animations_) {
    const Animations& a = *animations_;
    const Millis now = context.now;
    plot.hitAge = ageOf(a.recentHits, plot.key, now);
    plot.harvestAge = ageOf(a.recentHarvests, plot.key, now);
    plot.removalAge = ageOf(a.recentPestRemovals, plot.key, now);
    if (plot.bursting()) {
      plot.harvestTime = a.recentHarvests.at(plot.key);
      if (auto it = a.harvestFruits.find(plot.key); it != a.harvestFruits.end()) plot.burstCrop = it->second;
      if (auto it = a.harvestGolden.find(plot.key); it != a.harvestGolden.end()) plot.burstGolden = it->second;
    }
    if (plot.fleeing()) plot.removalTime = a.recentPestRemovals.at(plot.key);
  }
  return plot;
}

void FarmFrame::drawPlot(const FrameContext& context, const KeySlot& slot, int row, double col) {
  const PlotFrame plot = lookUpPlot(context, slot, row, col);
  // Its prism is kept whether or not it is drawn.
  framePrisms_.emplace_back(plot.key, plot.prism);
  const PlotEffects effects{plot.pulsing(), plot.bursting(), plot.burstGolden, plot.fleeing()};
  if (!inClip(plotPaintReach(plot.prism, plot.label, context.flipFactor, plot.look, effects, context.now))) return;
  // Shaping its text costs more than the rest of a resting plot: left out where it is not seen.
  if (plot.countdownShown() && inClip(countdownReach(plot.prism, plotCountdown(plot.look, context.now))))
    countdowns_.push_back({plot.cell, plot.stage, plot.c});
  // While the perspective turns every box moves, so nothing of it is kept.
  if (restCacheEnabled_ && std::abs(context.flipFactor) == 1) {
    drawPlotCached(context, plot);
  } else {
    drawPlotPlain(context, plot);
  }
}

void FarmFrame::drawPlotCached(const FrameContext& context, const PlotFrame& plot) {
  QPainter& painter = *context.painter;
  const std::string& key = plot.key;
  painter.save();
  // Only a ripe plot's icon moves. Where nothing moving comes between them, the box, the icon and
  // the label of a resting plot are one bitmap; otherwise the label is a bitmap of its own.
  const bool stillIcon = plot.stage != Stage::Fruit;
  const bool labelWithBox = stillIcon && !plot.look.pest && !plot.countdownShown();
  const auto drawLabel = [&](QPainter& on) {
    FrameContext onContext = context;
    onContext.painter = &on;
    drawKeyLabel(onContext, plot.label, plot.cell, plot.stage, plot.colour, plot.c, plot.labelRoom);
  };
  const auto labelBoundsNow = [&] { return labelExtent(plot.label, plot.c, context.flipFactor); };
  const QTransform restingWorld = painter.worldTransform();
  std::optional<DeviceScale> pulse;
  std::optional<FaceBitmaps::ScaledScope> pulsedVeils;
  if (plot.pulsing()) {
    // The box alone, drawn scaled: the icon and the label go over the veil.
    pulse = DeviceScale{painter.deviceTransform().map(plot.c), hitPulseScale(plot.hitAge)};
    pulsingBoxes_.draw(
        painter, key, boxLook(plot, false, false), [&] { return boxBounds(plot.prism); },
        [&](QPainter& bitmap) { drawPrism(bitmap, plot.prism, plot.colour); }, &*pulse);
    scaleForHitPulse(painter, plot.prism, pulse->factor);
    pulsedVeils.emplace(FaceBitmaps::shared(), *pulse);
    veilForHitPulse(painter, plot.prism, plot.hitAge);
    drawStageIcon(painter, plot.stage, plot.cell, plot.c, context.motion.bob);
  } else {
    restingBoxes_.draw(
        painter, key, boxLook(plot, stillIcon, labelWithBox),
        [&] { return labelWithBox ? boxBounds(plot.prism) | labelBoundsNow() : boxBounds(plot.prism); },
        [&](QPainter& bitmap) {
          drawPrism(bitmap, plot.prism, plot.colour);
          if (stillIcon) drawStageIcon(bitmap, plot.stage, plot.cell, plot.c);
          if (labelWithBox && !plot.label.empty()) drawLabel(bitmap);
        });
    if (!stillIcon) drawStageIcon(painter, plot.stage, plot.cell, plot.c, context.motion.bob);
  }
  drawOverlays(context, plot);
  if (!plot.label.empty()) {
    if (pulse) {
      // The label's resting bitmap, grown with the box.
      painter.save();
      painter.setWorldTransform(restingWorld);
      restingLabels_.draw(painter, key, labelLook(plot, context.flipFactor), labelBoundsNow, drawLabel, &*pulse);
      painter.restore();
    } else if (!labelWithBox) {
      restingLabels_.draw(painter, key, labelLook(plot, context.flipFactor), labelBoundsNow, drawLabel);
    }
  }
  pulsedVeils.reset();
  painter.restore();
  drawTimedEffects(painter, plot);
}

}  // namespace growdeck
