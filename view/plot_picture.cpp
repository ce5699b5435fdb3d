/*
 * Builds the description each plot is painted from, and the timed-effect state read at one moment.
 * describeBoard walks every slot, finds its cell in the game state and passes it to describePlot,
 * which chooses colour, icon or crop, geometry, growth fill, pest and countdown, then unions the
 * reaches of what it will draw into `still` and `moving`. effectsOf reads the animation registry
 * for one key at `now`. paintReach and effectReach combine a picture's reach with those effects,
 * and countdownAt formats the countdown from the stored end time.
 */
#include "view/plot_picture.h"

#include "farm/crop_catalogue.h"
#include "view/farm_view.h"
#include "view/plot_effects.h"
#include "view/plot_parts.h"
#include "view/plot_reach.h"

namespace growdeck {
namespace {

// Age of a registry entry, or "infinitely old" when the key has none.
template <class Map>
double ageOf(const Map& map, std::string_view key, Millis now) {
  const auto it = map.find(std::string(key));
  // Infinity compares false against every finite duration, so for a key with no entry the matching
  // predicate of PlotEffects (pulsing, bursting, fleeing) is false.
  return it == map.end() ? std::numeric_limits<double>::infinity() : static_cast<double>(now - it->second);
}

}  // namespace

PlotPicture describePlot(const KeySlot& slot, int row, double col, const Cell* cell, const KeyLabelTexts* labels,
                         double flip, double originX, double originY) {
  PlotPicture plot;
  plot.key = slot.keyId;
  plot.label = shownLabel(labels, slot);
  plot.labelRoom = labelRoom(slot.width);
  // A null cell is described as an empty plot.
  plot.stage = cell ? cell->stage : Stage::Empty;
  const StageLook stage = stageLook(plot.stage);
  std::string_view colour = stage.colour;
  if (plot.stage == Stage::Fruit) {
    plot.ripe = true;
    // A fruit with a known crop takes the rarity colour and its emoji. An unknown crop id keeps
    // the stage colour and shows kFallbackEmoji. With no crop id, `crop` stays empty and no crop
    // is drawn.
    if (cell->cropId) {
      const Crop* crop = cropsById(*cell->cropId);
      if (crop) colour = ripeColor(crop->rarity);
      plot.crop = crop ? crop->emoji : kFallbackEmoji;
      if (crop && cell->isGolden) plot.goldCrop = crop->emoji;
    }
    // `golden` follows the cell alone, while goldCrop above needs a catalogue crop, so an unknown
    // golden crop gets the golden motion without the still gold fruit.
    plot.golden = cell->isGolden;
  } else {
    plot.icon = stage.icon;
  }
  plot.colour = hexColor(colour);
  plot.prism = buildPrism(col, row, slot.width, stage.height, kTileWidth, kTileHeight, originX, originY, flip);
  plot.c = centroid(plot.prism.top);
  if (cell) {
    const int need = growthNeed(plot.stage);
    // The fill is hits over need: 2 hits of 4 gives 0.5. Stages with need 0, and plots with no
    // hits, keep 0.
    if (need > 0 && cell->hitCount > 0) plot.growth = static_cast<double>(cell->hitCount) / need;
    plot.pest = cell->hasPest && showsPest(plot.stage);
    // Only these two stages record an end time; for every other stage countdownAt returns an empty
    // string.
    if (plot.stage == Stage::Overworked) plot.countdownUntil = cell->overworkedUntil;
    if (plot.stage == Stage::Fallow) plot.countdownUntil = cell->fallowUntil;
  }

  plot.still = boxReach(plot.prism) | labelReach(plot.label, plot.c, flip);
  if (!plot.icon.empty()) plot.still |= stillIconReach(plot.c);
  if (!plot.goldCrop.empty()) plot.still |= goldenFruitReach(plot.prism);
  // `moving` keeps its default empty rectangle unless one of these parts applies, which is what
  // moves() tests.
  if (plot.ripe) plot.moving |= ripeGlowReach(plot.prism);
  if (!plot.crop.empty()) plot.moving |= ripeCropReach(plot.c);
  if (plot.golden) plot.moving |= goldenMotionReach(plot.prism);
  if (plot.pest) plot.moving |= pestReach(plot.c);
  return plot;
}

std::vector<PlotPicture> describeBoard(const GameState* state, const KeyLabelTexts* labels, double flip,
                                       double originX, double originY) {
  std::vector<PlotPicture> plots;
  plots.reserve(kBoardSlots);
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    const Cell* cell = nullptr;
    // With a null state, and for slots with no cell entry, the plot is described as empty.
    if (state) {
      const auto it = state->cells.find(std::string(slot.keyId));
      if (it != state->cells.end()) cell = &it->second;
    }
    plots.push_back(describePlot(slot, row, col, cell, labels, flip, originX, originY));
  });
  return plots;
}

PlotEffects effectsOf(const Animations* animations, std::string_view key, Millis now) {
  PlotEffects effects;
  // With no registry every age stays infinite, so no effect runs.
  if (!animations) return effects;
  const Animations& a = *animations;
  effects.hitAge = ageOf(a.recentHits, key, now);
  effects.harvestAge = ageOf(a.recentHarvests, key, now);
  effects.removalAge = ageOf(a.recentPestRemovals, key, now);
  const std::string id(key);
  // bursting() needs a finite harvestAge, which means a harvest entry exists, so at() finds it.
  // The burst crop and golden flag keep their defaults when the registry has none.
  if (effects.bursting()) {
    effects.harvestTime = a.recentHarvests.at(id);
    if (auto it = a.harvestFruits.find(id); it != a.harvestFruits.end()) effects.burstCrop = it->second;
    if (auto it = a.harvestGolden.find(id); it != a.harvestGolden.end()) effects.burstGolden = it->second;
  }
  if (effects.fleeing()) effects.removalTime = a.recentPestRemovals.at(id);
  return effects;
}

QRectF paintReach(const PlotPicture& plot, const PlotEffects& effects) {
  QRectF reach = plot.reach();
  // A pulse scales the plot's whole reach, so it replaces `reach` rather than adding to it.
  if (effects.pulsing()) reach = hitPulseReach(reach, plot.prism);
  if (effects.bursting()) reach |= harvestBurstReach(plot.prism, effects.burstGolden);
  if (effects.fleeing()) reach |= pestRemovalReach(plot.prism);
  return reach;
}

QRectF effectReach(const PlotPicture& plot, const PlotEffects& effects) {
  if (!effects.any()) return {};
  QRectF reach;
  // Unlike paintReach, this starts empty, so a burst or puff alone gives only its own area and not
  // the whole plot.
  if (effects.pulsing()) reach = hitPulseReach(plot.reach(), plot.prism);
  if (effects.bursting()) reach |= harvestBurstReach(plot.prism, effects.burstGolden);
  if (effects.fleeing()) reach |= pestRemovalReach(plot.prism);
  return reach;
}

std::string countdownAt(const PlotPicture& plot, Millis now) {
  if (!plot.countdownUntil) return {};
  return countdownText(plot.stage, *plot.countdownUntil, now);
}

}  // namespace growdeck
