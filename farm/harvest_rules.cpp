/*
 * Applies player and timer actions to the farm: harvesting a ripe plot, squashing a pest, dropping
 * a new pest and choosing the next pest delay. Each action reads a GameState it never changes and
 * returns an edited copy, or nullopt when the action does nothing. harvest and removePest also
 * record their animation entries in the caller's Animations. harvest keeps a per-plot list of
 * recent harvest times, and that list decides whether the plot goes fallow. placePest stores
 * candidates as positions in the ordered cell map and finds the same position again in the copy,
 * so it depends on the copy keeping the original's order.
 */
#include "farm/harvest_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "farm/daily_stats.h"
#include "farm/growth_rules.h"

namespace growdeck {

namespace {

// Only growing plots (Watering, Sprout, Tree) can get a pest, and only when they have none. Empty,
// Fruit, Fallow and Overworked plots are never picked.
bool canCatchPest(const Cell& cell) {
  return !cell.hasPest && (cell.stage == Stage::Watering || cell.stage == Stage::Sprout || cell.stage == Stage::Tree);
}

}  // namespace

std::optional<GameState> harvest(const GameState& state, const std::string& keyId, Millis now, Animations& animations) {
  const auto found = state.cells.find(keyId);
  if (found != state.cells.end() && found->second.cropId) {
    // The crop and golden flag are recorded only when the plot exists and has a crop. The harvest
    // time below is recorded for any key, even one with no plot.
    animations.harvestFruits[keyId] = *found->second.cropId;
    animations.harvestGolden[keyId] = found->second.isGolden;
  }
  animations.recentHarvests[keyId] = now;
  if (found == state.cells.end() || found->second.stage != Stage::Fruit || !found->second.cropId) {
    return std::nullopt;
  }

  GameState next = state;
  // This lookup cannot fail, because the key was found in the map that was just copied.
  Cell& cell = next.cells.find(keyId)->second;
  // The times are moved out so they can be edited freely. They are put back only at the end, after
  // the plot is reset.
  std::vector<Millis> window = std::move(cell.harvestTimestamps);
  // Harvests before the clock went back are recent ones, not ones still to come.
  for (Millis& harvested : window) {
    if (aheadBeyond(harvested, now, kHarvestWindowMs)) harvested = now;
  }
  window.push_back(now);
  // Compared this way round so that a stored time of any size cannot overflow.
  std::erase_if(window, [cutoff = now - kHarvestWindowMs](Millis t) { return t <= cutoff; });

  const std::string& cropId = *cell.cropId;
  countOne(next.harvestsByCrop[cropId]);
  if (cell.isGolden) countOne(next.goldenHarvests[cropId]);
  countOne(next.totalHarvested);
  next.dailyStats = bumpDailyStat(std::move(next.dailyStats), &DailyStat::harvests, now);

  // With 3 harvests needed, harvests at 0, 200000 and 500000 leave three times in the window. The
  // third one makes the plot fallow until 680000. Fewer harvests empty the plot and clear any old
  // fallow time.
  if (window.size() >= kHarvestsBeforeFallow) {
    cell.stage = Stage::Fallow;
    cell.fallowUntil = now + kFallowMs;
  } else {
    cell.stage = Stage::Empty;
    cell.fallowUntil.reset();
  }
  // The plot is cleared for replanting, but its harvest window is kept. Harvests therefore keep
  // counting toward fallow across different crops.
  cell.hitCount = 0;
  cell.cropId.reset();
  cell.isGolden = false;
  cell.harvestTimestamps = std::move(window);
  return next;
}

std::optional<GameState> removePest(const GameState& state, const std::string& keyId, Millis now,
                                    Animations& animations) {
  animations.recentPestRemovals[keyId] = now;
  const auto found = state.cells.find(keyId);
  if (found == state.cells.end() || !found->second.hasPest) return std::nullopt;

  GameState next = state;
  countOne(next.totalPestsRemoved);
  next.dailyStats = bumpDailyStat(std::move(next.dailyStats), &DailyStat::pestsRemoved, now);
  Cell& cell = next.cells.find(keyId)->second;
  cell.hasPest = false;
  cell.pestSince.reset();
  return next;
}

std::optional<GameState> placePest(const GameState& state, Millis now, const UniformRandom& random) {
  const auto pests = std::count_if(state.cells.begin(), state.cells.end(),
                                   [](const auto& entry) { return entry.second.hasPest; });
  // The pest count is taken over every plot, so once kMaxPests plots have pests no new pest lands
  // anywhere.
  if (pests >= kMaxPests) return std::nullopt;

  std::vector<std::ptrdiff_t> candidates;
  for (auto it = state.cells.begin(); it != state.cells.end(); ++it) {
    if (canCatchPest(it->second)) candidates.push_back(it - state.cells.begin());
  }
  if (candidates.empty()) return std::nullopt;

  // Clamped so that a source straying outside [0, 1) cannot pick past the end of the list.
  const double scaled = std::floor(random() * static_cast<double>(candidates.size()));
  const auto pick = static_cast<std::size_t>(std::clamp(scaled, 0.0, static_cast<double>(candidates.size() - 1)));
  GameState next = state;
  Cell& cell = (next.cells.begin() + candidates[pick])->second;
  cell.hasPest = true;
  cell.pestSince = now;
  return next;
}

Millis pestDelay(const UniformRandom& random) {
  // A random value of 0 gives 180000 ms and 0.5 gives 240000 ms. The cast truncates the fraction.
  return kPestDelayMinMs + static_cast<Millis>(random() * static_cast<double>(kPestDelaySpreadMs));
}

}  // namespace growdeck
