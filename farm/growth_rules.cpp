#include "farm/growth_rules.h"

#include <algorithm>
#include <utility>

#include "farm/crop_catalogue.h"
#include "farm/daily_stats.h"
#include "farm/harvest_rules.h"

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
  // Presses made before the clock went back still count as recent, but cannot hold the window
  // open for as long as it went back.
  bool settled = false;
  for (Millis& time : times) {
    if (aheadBeyond(time, now, kOverworkWindowMs)) {
      time = now;
      settled = true;
    }
  }
  if (settled) std::sort(times.begin(), times.end());
  // Kept sorted so that a clock set back still drops the oldest first.
  times.insert(std::upper_bound(times.begin(), times.end(), now), now);
  // Drops every t with now - t >= window, i.e. t <= now - window.
  const auto fresh = std::upper_bound(times.begin(), times.end(), now - kOverworkWindowMs);
  times.erase(times.begin(), fresh);
  if (times.size() > kOverworkPresses) times.erase(times.begin(), times.end() - kOverworkPresses);
  return times.size();
}

bool settleCell(Cell& cell, Millis now) {
  bool changed = false;
  const auto settle = [&](Millis& time, Millis length) {
    if (aheadBeyond(time, now, length)) {
      time = now;
      changed = true;
    }
  };
  if (cell.overworkedUntil) settle(*cell.overworkedUntil, kOverworkLockMs);
  if (cell.fallowUntil) settle(*cell.fallowUntil, kFallowMs);
  for (Millis& harvested : cell.harvestTimestamps) settle(harvested, kHarvestWindowMs);
  if (cell.pestSince) settle(*cell.pestSince, 0);
  return changed;
}

// An end further ahead than the period's length ends it too (see aheadBeyond).
bool ended(const std::optional<Millis>& until, Millis now, Millis length) {
  return until && (now >= *until || aheadBeyond(*until, now, length));
}

bool overworkEnded(const Cell& cell, Millis now) {
  return cell.stage == Stage::Overworked && ended(cell.overworkedUntil, now, kOverworkLockMs);
}

bool fallowEnded(const Cell& cell, Millis now) { return cell.stage == Stage::Fallow && ended(cell.fallowUntil, now, kFallowMs); }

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

std::optional<GameState> settleTimes(const GameState& state, Millis now) {
  std::optional<GameState> next;
  for (auto it = state.cells.begin(); it != state.cells.end(); ++it) {
    Cell cell = it->second;
    if (!settleCell(cell, now)) continue;
    if (!next) next.emplace(state);
    (next->cells.begin() + (it - state.cells.begin()))->second = std::move(cell);
  }
  return next;
}

}  // namespace growdeck
