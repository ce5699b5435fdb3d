#include "view/farm_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <QFontMetricsF>
#include <QPainter>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "view/canvas_text.h"
#include "view/device_blit.h"
#include "view/emoji_bitmaps.h"
#include "view/frame_damage.h"
#include "view/heatmap.h"
#include "view/plot_effects.h"

namespace growdeck {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::string_view kRipeRed = "#FF6B6B";

// Age of a registry entry, or "infinitely old" when the key has none.
template <class Map>
double ageOf(const Map& map, const std::string& key, Millis now) {
  const auto it = map.find(key);
  return it == map.end() ? std::numeric_limits<double>::infinity() : static_cast<double>(now - it->second);
}

bool showsPest(Stage stage) {
  return stage == Stage::Watering || stage == Stage::Sprout || stage == Stage::Tree || stage == Stage::Fruit;
}

// The box's corners and colour; with them its still icon and, when drawn along, its label.
PlotRestCache::Look boxLook(const Prism& prism, const QColor& colour, const Cell* cell, Stage stage, bool withIcon,
                            bool withLabel) {
  PlotRestCache::Look look{};
  std::size_t i = 0;
  for (const auto* face : {&prism.top, &prism.right, &prism.front}) {
    for (const QPointF& p : *face) {
      look[i++] = p.x();
      look[i++] = p.y();
    }
  }
  look[i++] = static_cast<double>(colour.rgba());
  look[i++] = withIcon ? static_cast<double>(stage) : -1;
  look[i++] = withLabel ? (cell ? static_cast<double>(cell->hitCount) : -1) : -2;
  return look;
}

QRectF boxBounds(const Prism& prism) {
  double left = prism.top[0].x(), right = left, top = prism.top[0].y(), bottom = top;
  for (const auto* face : {&prism.top, &prism.right, &prism.front}) {
    for (const QPointF& p : *face) {
      left = std::min(left, p.x());
      right = std::max(right, p.x());
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
  }
  // The outline's half width and antialiasing reach past the corners.
  return QRectF(QPointF(left - 2, top - 2), QPointF(right + 2, bottom + 2));
}

PlotRestCache::Look labelLook(const Cell* cell, Stage stage, const QColor& colour, QPointF c, double flip) {
  // The label's text and its slot never change; its growth fill follows the hits at this stage.
  PlotRestCache::Look look{};
  look[0] = static_cast<double>(colour.rgba());
  look[1] = c.x();
  look[2] = c.y();
  look[3] = flip;
  look[4] = static_cast<double>(stage);
  look[5] = cell ? static_cast<double>(cell->hitCount) : -1;
  return look;
}

QRectF labelBounds(std::string_view label, QPointF c, double flip) {
  const QFontMetricsF metrics(sansFont(11, true));
  const double half = metrics.horizontalAdvance(toQString(label)) / 2 + 3;
  const double rise = metrics.height() / 2 + 3;
  const QTransform toBoard = topFaceTextMatrix(flip) * QTransform::fromTranslate(c.x(), c.y() + 6);
  // The growth fill's clip reaches 30 px either side of the anchor whatever the label's width.
  return toBoard.mapRect(QRectF(-std::max(half, 31.0), -rise, 2 * std::max(half, 31.0), 2 * rise));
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

int growthNeed(Stage stage) {
  switch (stage) {
    case Stage::Watering: return 12;
    case Stage::Sprout: return 23;
    case Stage::Tree: return 38;
    default: return 0;
  }
}

double easeInOutCubic(double t) {
  if (t < 0.5) return 4 * t * t * t;
  const double u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

std::string countdownText(Stage stage, Millis until, Millis now) {
  const auto seconds = std::max<std::int64_t>(
      0, static_cast<std::int64_t>(std::ceil(static_cast<double>(until - now) / 1000)));
  if (stage == Stage::Overworked) return std::to_string(seconds) + "s";
  const std::int64_t rest = seconds % 60;
  return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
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
}

FrameContext FarmFrame::frameContext() const {
  return contextAt(clocks_.wall(), flipProgress(clocks_.monotonic()));
}

bool FarmFrame::drawFrame(QPainter& painter) {
  if (!painter.isActive()) return false;
  const Millis now = clocks_.wall();
  const double progress = flipProgress(clocks_.monotonic());
  FrameContext context = contextAt(now, progress);
  context.painter = &painter;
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
  return true;
}

bool FarmFrame::inClip(const QRectF& reach) const {
  // Whole pixels, with room for rounding, against the region being painted.
  return !clip_ || clip_->intersects(reach.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FarmFrame::drawHeatmap(const FrameContext& context) { drawHeatmapPass(context, gameState_, framePrisms_); }

void FarmFrame::drawPlot(const FrameContext& context, const KeySlot& slot, int row, double col) {
  QPainter& painter = *context.painter;
  const std::string key(slot.keyCode);
  const std::string_view label = shownLabel(context.labels, slot);
  const Cell* cell = nullptr;
  if (gameState_) {
    const auto it = gameState_->cells.find(key);
    if (it != gameState_->cells.end()) cell = &it->second;
  }
  const Stage stage = cell ? cell->stage : Stage::Empty;
  const StageLook look = stageLook(stage);
  std::string_view colourText = look.colour;
  if (stage == Stage::Fruit && cell && cell->cropId) {
    if (const Crop* crop = cropsById(*cell->cropId)) colourText = ripeColor(crop->rarity);
  }
  const QColor colour = hexColor(colourText);

  const Prism prism = buildPrism(col, row, slot.width, look.height, kTileWidth, kTileHeight,
                                 context.originX, context.originY, context.flipFactor);
  framePrisms_.emplace_back(key, prism);

  const Millis now = context.now;
  double hitAge = std::numeric_limits<double>::infinity();
  double harvestAge = hitAge, removalAge = hitAge;
  Millis harvestTime = 0, removalTime = 0;
  std::string burstCrop = "apple";
  bool burstGolden = false;
  if (animations_) {
    Animations& a = *animations_;
    hitAge = ageOf(a.recentHits, key, now);
    harvestAge = ageOf(a.recentHarvests, key, now);
    removalAge = ageOf(a.recentPestRemovals, key, now);
    if (harvestAge < kHarvestBurstMs) {
      harvestTime = a.recentHarvests.at(key);
      if (auto it = a.harvestFruits.find(key); it != a.harvestFruits.end()) burstCrop = it->second;
      if (auto it = a.harvestGolden.find(key); it != a.harvestGolden.end()) burstGolden = it->second;
    }
    if (removalAge < kPestRemovalMs) removalTime = a.recentPestRemovals.at(key);
    // Entries aged exactly at their limit are kept for one more frame but no longer drawn.
    if (hitAge > kHitPulseMs && hitAge != std::numeric_limits<double>::infinity()) a.recentHits.erase(key);
    if (harvestAge > kHarvestBurstMs && harvestAge != std::numeric_limits<double>::infinity()) {
      a.recentHarvests.erase(key);
      a.harvestFruits.erase(key);
      a.harvestGolden.erase(key);
    }
    if (removalAge > kPestRemovalMs && removalAge != std::numeric_limits<double>::infinity())
      a.recentPestRemovals.erase(key);
  }

  // Its prism and its registry entries are kept up above, whether or not it is drawn.
  const PlotLook shown = plotLook(cell);
  if (!inClip(plotPaintReach(prism, label, context.flipFactor, shown,
                             {hitAge < kHitPulseMs, harvestAge < kHarvestBurstMs, burstGolden, removalAge < kPestRemovalMs},
                             now)))
    return;

  painter.save();
  // While the perspective turns every box moves, so nothing of it is kept; otherwise a plot's
  // box and label come from bitmaps, drawn scaled while it pulses.
  const bool steady = restCacheEnabled_ && std::abs(context.flipFactor) == 1;
  const bool pulsing = hitAge < kHitPulseMs;
  const bool atRest = steady && !pulsing;
  const QPointF c = centroid(prism.top);
  const bool pestShown = cell && cell->hasPest && showsPest(stage);
  const bool countdownShown =
      cell && ((stage == Stage::Overworked && cell->overworkedUntil) || (stage == Stage::Fallow && cell->fallowUntil));
  // Only a ripe plot's icon moves. Where nothing moving comes between them, the box, the icon and
  // the label of a resting plot are one bitmap; otherwise the label is a bitmap of its own.
  const bool stillIcon = stage != Stage::Fruit;
  const bool labelWithBox = stillIcon && !pestShown && !countdownShown;
  const auto drawLabel = [&](QPainter& on) {
    FrameContext onContext = context;
    onContext.painter = &on;
    drawKeyLabel(onContext, label, cell, stage, colour, c, labelRoom(slot.width));
  };
  const auto labelLookNow = [&] { return labelLook(cell, stage, colour, c, context.flipFactor); };
  const auto labelBoundsNow = [&] { return labelBounds(label, c, context.flipFactor); };
  const QTransform restingWorld = painter.worldTransform();
  std::optional<DeviceScale> pulse;
  std::optional<FaceBitmaps::ScaledScope> pulsedVeils;
  if (pulsing && steady) {
    pulse = DeviceScale{painter.deviceTransform().map(c), hitPulseScale(hitAge)};
    // The box alone: the icon and the label go over the veil.
    pulsingBoxes_.draw(
        painter, key, boxLook(prism, colour, cell, stage, false, false), [&] { return boxBounds(prism); },
        [&](QPainter& bitmap) { drawPrism(bitmap, prism, colour); }, &*pulse);
    scaleForHitPulse(painter, prism, pulse->factor);
    pulsedVeils.emplace(FaceBitmaps::shared(), *pulse);
    veilForHitPulse(painter, prism, hitAge);
  } else if (pulsing) {
    drawHitPulse(painter, prism, colour, hitAge, kHitPulseMs);
  } else if (atRest) {
    restingBoxes_.draw(
        painter, key, boxLook(prism, colour, cell, stage, stillIcon, labelWithBox),
        [&] { return labelWithBox ? boxBounds(prism) | labelBoundsNow() : boxBounds(prism); },
        [&](QPainter& bitmap) {
          drawPrism(bitmap, prism, colour);
          if (stillIcon) drawStageIcon(bitmap, stage, cell, c, now);
          if (labelWithBox && !label.empty()) drawLabel(bitmap);
        });
  } else {
    drawPrism(painter, prism, colour);
  }
  if (!atRest || !stillIcon) drawStageIcon(painter, stage, cell, c, now);
  if (stage == Stage::Fruit) drawRipeGlow(context, prism, colour);
  if (stage == Stage::Fruit && cell && cell->isGolden) drawGoldenFruit(context, prism, *cell, c);
  if (pestShown) drawPest(painter, c, now);
  // Shaping its text costs more than the rest of a resting plot: left out where it is not seen.
  if (countdownShown && inClip(countdownReach(prism, plotCountdown(shown, now))))
    countdowns_.push_back({cell, stage, c});
  if (!label.empty()) {
    if (pulse) {
      // The label's resting bitmap, grown with the box.
      painter.save();
      painter.setWorldTransform(restingWorld);
      restingLabels_.draw(painter, key, labelLookNow(), labelBoundsNow, drawLabel, &*pulse);
      painter.restore();
    } else if (!atRest) {
      drawKeyLabel(context, label, cell, stage, colour, c, labelRoom(slot.width));
    } else if (!labelWithBox) {
      restingLabels_.draw(painter, key, labelLookNow(), labelBoundsNow, drawLabel);
    }
  }
  pulsedVeils.reset();
  painter.restore();

  if (harvestAge < kHarvestBurstMs)
    drawHarvestBurst(painter, prism, burstCrop, burstGolden, harvestAge, kHarvestBurstMs, harvestTime);
  if (removalAge < kPestRemovalMs) drawPestRemoval(painter, prism, removalAge, kPestRemovalMs, removalTime);
}

void drawStageIcon(QPainter& painter, Stage stage, const Cell* cell, QPointF c, Millis now) {
  std::string_view icon;
  if (stage == Stage::Fruit) {
    if (!cell || !cell->cropId) return;
    const Crop* crop = cropsById(*cell->cropId);
    icon = crop ? crop->emoji : kFallbackEmoji;
    const double bob = 5 * std::sin(static_cast<double>(now) / 800);
    drawBitmap(painter, QPointF(c.x() - 20, c.y() - 2 - 20 + bob), emojiBitmap(icon, bitmapRatio(painter)));
    return;
  }
  icon = stageLook(stage).icon;
  if (icon.empty()) return;
  drawEmoji(painter, icon, 20, QPointF(c.x(), c.y() - 2));
}

void drawRipeGlow(const FrameContext& context, const Prism& prism, const QColor& /*colour*/) {
  QPainter& painter = *context.painter;
  const double now = static_cast<double>(context.now);
  const double p = 0.5 + 0.5 * std::sin(2 * kPi * now / 600);
  QColor veil(255, 255, 255);
  veil.setAlphaF(static_cast<float>(0.08 + 0.12 * p));
  fillFace(painter, prism.top, veil, false);
  const QPointF c = centroid(prism.top);
  for (int m = 0; m < 4; ++m) {
    const double angle = now / 1200 + 2 * kPi * m / 4;
    const double jitter = 4 * std::sin(now / 500 + 1.5 * m);
    const double alpha = 0.4 + 0.4 * std::sin(now / 400 + m * kPi / 2);
    QColor dot(255, 255, 255);
    dot.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    fillCircle(painter, QPointF(c.x() + 14 * std::cos(angle), c.y() + 7 * std::sin(angle) - 6 + jitter), 1.2, dot);
  }
}

void drawCountdown(QPainter& painter, const Cell& cell, Stage stage, QPointF c, Millis now) {
  const bool overworked = stage == Stage::Overworked;
  const std::optional<Millis>& until = overworked ? cell.overworkedUntil : cell.fallowUntil;
  if (!until) return;
  painter.setFont(sansFont(overworked ? 10 : 9, true));
  QColor colour(255, 255, 255);
  if (!overworked) colour.setAlphaF(0.6f);
  painter.setPen(colour);
  drawCentredText(painter, countdownAnchor(c), QString::fromStdString(countdownText(stage, *until, now)));
}

void drawKeyLabel(const FrameContext& context, std::string_view label, const Cell* cell, Stage stage,
                  const QColor& colour, QPointF c, double maxWidth) {
  QPainter& painter = *context.painter;
  const QString text = toQString(label);
  const QPointF anchor(c.x(), c.y() + 6);
  QFont font = sansFont(11, true);
  while (maxWidth > 0 && font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(text) > maxWidth) {
    font = sansFont(font.pixelSize() - 1, true);
  }
  painter.save();
  topFaceTextTransform(painter, anchor, context.flipFactor);
  painter.setFont(font);
  painter.setPen(scaleQColor(colour, 0.65));
  drawCentredText(painter, QPointF(0, 0), text);
  painter.restore();

  const int need = growthNeed(stage);
  if (!cell || need == 0) return;
  const double fraction = static_cast<double>(cell->hitCount) / need;
  if (fraction <= 0) return;
  painter.save();
  topFaceTextTransform(painter, anchor, context.flipFactor);
  painter.setClipRect(QRectF(-30, 7 - 14 * fraction, 60, 14 * fraction), Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(scaleQColor(colour, 1.3));
  drawCentredText(painter, QPointF(0, 0), text);
  painter.restore();
}

}  // namespace growdeck
