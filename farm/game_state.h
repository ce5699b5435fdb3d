#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "farm/stage.h"
#include "farm/time.h"

namespace growdeck {

// A map that iterates in insertion order: a new game's cells in layout order, counters in
// first-count order, loaded maps in the order of the file.
template <class Value>
using OrderedMap = nlohmann::ordered_map<std::string, Value>;

// The game's record of one slot's key (the board draws it as a plot).
struct Cell {
  std::string keyId;  // saved as "keyCode"
  std::string label;
  Stage stage = Stage::Empty;
  std::int64_t hitCount = 0;
  std::optional<std::string> cropId;
  bool isGolden = false;
  int row = 0;
  double col = 0;
  double width = 1;
  std::optional<Millis> fallowUntil;
  std::vector<Millis> harvestTimestamps;
  std::optional<Millis> overworkedUntil;
  bool hasPest = false;
  std::optional<Millis> pestSince;
  std::optional<Stage> preOverworkedStage;
  std::int64_t preOverworkedHitCount = 0;
  // Members written by another version of the program; kept and saved again untouched.
  nlohmann::json unknownMembers = nlohmann::json::object();

  bool operator==(const Cell&) const = default;
};

// One day's counters; `date` is the local date as YYYY-MM-DD.
struct DailyStat {
  std::string date;
  std::int64_t keyPresses = 0;
  std::int64_t harvests = 0;
  std::int64_t pestsRemoved = 0;

  bool operator==(const DailyStat&) const = default;
};

// Days with activity kept up to today; entries dated after today (a clock that is or was set
// wrong) are kept besides them, up to twice as many entries in all.
inline constexpr std::size_t kMaxDailyStats = 14;
inline constexpr std::size_t kMaxDailyStatsKept = 2 * kMaxDailyStats;

// The whole game.
struct GameState {
  OrderedMap<Cell> cells;
  std::int64_t totalHarvested = 0;
  OrderedMap<std::int64_t> harvestsByCrop;
  OrderedMap<std::int64_t> goldenHarvests;
  OrderedMap<std::int64_t> totalKeyPresses;
  std::int64_t totalPestsRemoved = 0;
  std::vector<DailyStat> dailyStats;

  bool operator==(const GameState&) const = default;
};

// The largest count or time that loads: the largest integer that a double, and so every
// JSON reader, holds exactly. Rules can add to it without overflowing.
inline constexpr std::int64_t kMaxSavedInteger = (std::int64_t{1} << 53) - 1;

// Adds one, stopping at the largest count that loads back: a counter past it would be saved
// and then refused by the loader, which would reset it.
inline void countOne(std::int64_t& counter) {
  if (counter < kMaxSavedInteger) ++counter;
}

}  // namespace growdeck
