#include "farm/growth_rules.h"

#include <algorithm>
#include <utility>

#include "farm/crop_catalogue.h"
#include "farm/daily_stats.h"

namespace growdeck {

namespace {

Stage nextStage(Stage stage) {
  switch (stage) {
    case Stage::Empty: return Stage::Watering;
    case Stage::Watering: return Stage::Sprout;
    case Stage::Sprout: return Stage::Tree;
    default: return Stage::Fruit;
  }
}

// Adds `now` and drops every time at least kOverworkWindowMs old; returns how many remain.
std::size_t recordPress(std::vector<Millis>& times, Millis now) {
  // Kept sorted so that a clock set back still drops the oldest first.
  times.insert(std::upper_bound(times.begin(), times.end(), now), now);
  // Drops every t with now - t >= window, i.e. t <= now - window.
  const auto fresh = std::upper_bound(times.begin(), times.end(), now - kOverworkWindowMs);
  times.erase(times.begin(), fresh);
  if (times.size() > kOverworkPresses) times.erase(times.begin(), times.end() - kOverworkPresses);
  return times.size();
}

bool overworkEnded(const Cell& cell, Millis now) {
  return cell.stage == Stage::Overworked && cell.overworkedUntil && now >= *cell.overworkedUntil;
}

bool fallowEnded(const Cell& cell, Millis now) {
  return cell.stage == Stage::Fallow && cell.fallowUntil && now >= *cell.fallowUntil;
}

}  // namespace

GameState applyKeyPress(GameState state, const std::string& keyId, Millis now, const UniformRandom& random,
                        Animations& animations, RecentPressTimes& recentPressTimes) {
  animations.recentHits[keyId] = now;
  countOne(state.totalKeyPresses[keyId]);
  state.dailyStats = bumpDailyStat(std::move(state.dailyStats), &DailyStat::keyPresses, now);

  const auto found = state.cells.find(keyId);
  if (found == state.cells.end()) return state;
  Cell& cell = found->second;

  // The window fills before the blocking checks, so ripe, infested, locked and resting plots
  // all count towards overwork.
  auto& times = recentPressTimes[keyId];
  if (recordPress(times, now) >= kOverworkPresses && cell.stage != Stage::Overworked && cell.stage != Stage::Fallow) {
    cell.preOverworkedStage = cell.stage;
    cell.preOverworkedHitCount = cell.hitCount;
    cell.stage = Stage::Overworked;
    cell.overworkedUntil = now + kOverworkLockMs;
    times.clear();
    return state;
  }
  if (cell.stage == Stage::Overworked || cell.stage == Stage::Fallow || cell.hasPest || cell.stage == Stage::Fruit) {
    return state;
  }

  const Stage before = cell.stage;
  std::int64_t presses = cell.hitCount;
  countOne(presses);
  if (presses >= pressesNeeded(before)) {
    cell.stage = nextStage(before);
    cell.hitCount = 0;
    if (cell.stage == Stage::Fruit) cell.isGolden = random() < kGoldenChance;
  } else {
    cell.hitCount = presses;
  }
  if (before == Stage::Empty && cell.stage == Stage::Watering) cell.cropId = std::string(pickCrop(random).id);
  return state;
}

std::optional<GameState> tickTimers(const GameState& state, Millis now) {
  const auto due = [now](const auto& entry) {
    return overworkEnded(entry.second, now) || fallowEnded(entry.second, now);
  };
  const auto first = std::find_if(state.cells.begin(), state.cells.end(), due);
  if (first == state.cells.end()) return std::nullopt;

  GameState next = state;
  for (auto it = next.cells.begin() + (first - state.cells.begin()); it != next.cells.end(); ++it) {
    Cell& cell = it->second;
    if (overworkEnded(cell, now)) {
      cell.stage = cell.preOverworkedStage.value_or(Stage::Empty);
      cell.hitCount = cell.preOverworkedHitCount;
      cell.overworkedUntil.reset();
      cell.preOverworkedStage.reset();
      cell.preOverworkedHitCount = 0;
    } else if (fallowEnded(cell, now)) {
      cell.stage = Stage::Empty;
      cell.hitCount = 0;
      cell.fallowUntil.reset();
      cell.harvestTimestamps.clear();
      cell.cropId.reset();
      cell.isGolden = false;
    }
  }
  return next;
}

}  // namespace growdeck
