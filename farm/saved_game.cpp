/*
 * Converts a GameState to the stored JSON form and back. Reading runs from migrateGameState
 * through readCells into readCell. Small reader helpers change their target only when the stored
 * member is present, non-null, of the right type and in range; otherwise the target keeps the
 * value it started with. readCell starts each plot from the new-game cell for its key, so any
 * member that is rejected falls back to that plot's fresh values. Cell members the reader does not
 * know are kept in unknownMembers, and cellJson builds on them, so they survive a load and a save.
 */
#include "farm/saved_game.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "farm/board_layout.h"
#include "farm/daily_stats.h"
#include "farm/new_game.h"

namespace growdeck {

namespace {

using nlohmann::json;

// These are the cell members the reader handles itself; any other name is copied into
// unknownMembers. Adding a member means adding its name here and raising the array size.
constexpr std::array<std::string_view, 16> kCellMembers{
    "keyCode",
    "label",
    "stage",
    "hitCount",
    "cropId",
    "isGolden",
    "row",
    "col",
    "width",
    "fallowUntil",
    "harvestTimestamps",
    "overworkedUntil",
    "hasPest",
    "pestSince",
    "preOverworkedStage",
    "preOverworkedHitCount",
};

bool isCellMember(std::string_view name) {
  for (auto known : kCellMembers) {
    if (known == name) return true;
  }
  return false;
}

// A member that is there and not null.
const json* member(const json& object, const char* name) {
  auto found = object.find(name);
  // A null member counts as missing, so it takes the new-game value rather than being rejected as
  // the wrong type.
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// A count or a time: a whole number from 0 to kMaxSavedInteger. A float with no fraction
// (5.0) is the same number, as any JSON writer may print it so.
std::optional<std::int64_t> readInteger(const json& value) {
  // Unsigned numbers are handled first and kept unsigned for the limit check, so a value above the
  // int64 range is never narrowed before it is compared.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMaxSavedInteger)) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    if (number < 0 || number > kMaxSavedInteger) return std::nullopt;
    return number;
  }
  if (value.is_number_float()) {
    double number = value.get<double>();
    // The comparison is negated so that NaN, which fails every comparison, is rejected too.
    if (!(number >= 0 && number <= static_cast<double>(kMaxSavedInteger))) return std::nullopt;
    // For example, 5.0 is read as 5, while 5.5 is rejected.
    if (number != std::floor(number)) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

void readCount(const json& object, const char* name, std::int64_t& target) {
  if (const json* value = member(object, name)) {
    // A rejected value leaves the target unchanged. The caller's starting value, which is the
    // new-game value, then stands.
    if (auto number = readInteger(*value)) target = *number;
  }
}

void readTime(const json& object, const char* name, std::optional<Millis>& target) {
  if (const json* value = member(object, name)) {
    if (auto number = readInteger(*value)) target = *number;
  }
}

void readString(const json& object, const char* name, std::string& target) {
  if (const json* value = member(object, name); value && value->is_string()) {
    target = value->get<std::string>();
  }
}

void readBool(const json& object, const char* name, bool& target) {
  if (const json* value = member(object, name); value && value->is_boolean()) {
    target = value->get<bool>();
  }
}

std::optional<Stage> readStage(const json& object, const char* name) {
  const json* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  // An unknown stage name gives nullopt through parseStage, so the caller keeps its starting
  // stage.
  return parseStage(value->get_ref<const std::string&>());
}

// A column or width in key units. The board takes its geometry from the layout, so these
// only have to stay plausible numbers.
void readKeyUnits(const json& object, const char* name, double& target, bool allowZero) {
  const json* value = member(object, name);
  if (!value || !value->is_number()) return;
  double number = value->get<double>();
  // A column may be 0, which is the leftmost position, but a width must be positive. Both are
  // capped at the row width, and NaN fails both tests.
  bool inRange = allowZero ? number >= 0 : number > 0;
  if (inRange && number <= kBoardRowWidth) target = number;
}

void readTimeList(const json& object, const char* name, std::vector<Millis>& target) {
  const json* value = member(object, name);
  if (!value || !value->is_array()) return;
  std::vector<Millis> times;
  times.reserve(value->size());
  for (const auto& item : *value) {
    auto time = readInteger(item);
    if (!time) return;  // one bad entry makes the list untrustworthy as a whole
    times.push_back(*time);
  }
  // The list is replaced only after every entry has been read.
  target = std::move(times);
}

// The cell that a new game has under `key`; a key outside the layout gets a plain empty plot.
Cell newCell(const std::string& key) {
  // The fresh board is built once, on the first call; every call after that copies a cell out of
  // it.
  static const OrderedMap<Cell> initialCells = createInitialCells();
  if (auto found = initialCells.find(key); found != initialCells.end()) return found->second;
  Cell cell;
  cell.keyId = key;
  return cell;
}

Cell readCell(const std::string& key, const json& stored) {
  Cell cell = newCell(key);
  if (!stored.is_object()) return cell;

  // A cell of the first version named its crop `fruitType` and had none of the later members.
  const bool firstVersion = stored.contains("fruitType") && !stored.contains("cropId");

  for (const auto& [name, value] : stored.items()) {
    if (isCellMember(name)) continue;
    if (firstVersion && name == "fruitType") continue;
    cell.unknownMembers[name] = value;
  }

  // A stored keyCode overrides the key id taken from the layout. The map key under which the cell
  // is stored stays as it is.
  readString(stored, "keyCode", cell.keyId);
  readString(stored, "label", cell.label);
  if (auto stage = readStage(stored, "stage")) cell.stage = *stage;
  readCount(stored, "hitCount", cell.hitCount);
  if (const json* row = member(stored, "row")) {
    // Negative rows have already been rejected by readInteger, so this check only caps the row
    // below kBoardRows.
    if (auto number = readInteger(*row); number && *number < kBoardRows) cell.row = static_cast<int>(*number);
  }
  readKeyUnits(stored, "col", cell.col, true);
  readKeyUnits(stored, "width", cell.width, false);

  if (firstVersion) {
    if (const json* fruit = member(stored, "fruitType"); fruit && fruit->is_string()) {
      cell.cropId = fruit->get<std::string>();
    }
    // First-version records skip the later members even if they are present, so those members keep
    // their new-game values.
    return cell;
  }

  if (const json* crop = member(stored, "cropId"); crop && crop->is_string()) {
    cell.cropId = crop->get<std::string>();
  }
  readBool(stored, "isGolden", cell.isGolden);
  readTime(stored, "fallowUntil", cell.fallowUntil);
  readTimeList(stored, "harvestTimestamps", cell.harvestTimestamps);
  readTime(stored, "overworkedUntil", cell.overworkedUntil);
  readBool(stored, "hasPest", cell.hasPest);
  readTime(stored, "pestSince", cell.pestSince);
  // This member is assigned directly, so an absent or unreadable stage clears it to nullopt
  // whatever the new-game cell held.
  cell.preOverworkedStage = readStage(stored, "preOverworkedStage");
  readCount(stored, "preOverworkedHitCount", cell.preOverworkedHitCount);
  return cell;
}

// Stored objects have unique names, so entries are appended without the map's linear search.
OrderedMap<Cell> readCells(const json& stored) {
  OrderedMap<Cell> cells;
  cells.reserve(stored.size());
  for (const auto& [key, value] : stored.items()) cells.emplace_back(key, readCell(key, value));
  return cells;
}

// A map of counts; an entry that is not a count is dropped, which is its new-game value (0).
OrderedMap<std::int64_t> readCounts(const json& stored) {
  OrderedMap<std::int64_t> counts;
  if (!stored.is_object()) return counts;
  counts.reserve(stored.size());
  for (const auto& [key, value] : stored.items()) {
    // For example, {"apple": 3, "pear": -1, "fig": "x"} keeps only apple.
    if (auto count = readInteger(value)) counts.emplace_back(key, *count);
  }
  return counts;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// YYYY-MM-DD with a month 01-12 and a day 01-31, as `localDateKey` writes it.
bool isDateKey(const std::string& date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(date[i])) return false;
  }
  int month = (date[5] - '0') * 10 + (date[6] - '0');
  int day = (date[8] - '0') * 10 + (date[9] - '0');
  // The day is checked only against 31, so the 31st passes in every month.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Days whose date cannot be read are dropped: the calendar and today's counter key on it.
// The rest come back in date order, one entry per date.
std::vector<DailyStat> readDailyStats(const json& stored) {
  std::vector<DailyStat> days;
  if (!stored.is_array()) return days;
  for (const auto& entry : stored) {
    if (!entry.is_object()) continue;
    DailyStat day;
    readString(entry, "date", day.date);
    if (!isDateKey(day.date)) continue;
    readCount(entry, "keyPresses", day.keyPresses);
    readCount(entry, "harvests", day.harvests);
    readCount(entry, "pestsRemoved", day.pestsRemoved);
    days.push_back(std::move(day));
  }
  return orderDailyStats(std::move(days));
}

json keyUnits(double value) {
  // For example, 2.0 is written as 2 and 1.5 stays as 1.5. The size limit keeps the integer cast
  // in range.
  if (value == std::floor(value) && std::fabs(value) <= static_cast<double>(kMaxSavedInteger)) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

json optionalTime(const std::optional<Millis>& time) { return time ? json(*time) : json(nullptr); }

json cellJson(const Cell& cell) {
  // Known members are written over the unknown ones, so a stored name can never shadow them. If
  // unknownMembers is not an object, the cell starts from an empty object.
  json out = cell.unknownMembers.is_object() ? cell.unknownMembers : json::object();
  out["keyCode"] = cell.keyId;
  out["label"] = cell.label;
  out["stage"] = stageName(cell.stage);
  out["hitCount"] = cell.hitCount;
  // Absent optional values are written as null rather than left out, so every cell always has
  // every known member.
  out["cropId"] = cell.cropId ? json(*cell.cropId) : json(nullptr);
  out["isGolden"] = cell.isGolden;
  out["row"] = cell.row;
  out["col"] = keyUnits(cell.col);
  out["width"] = keyUnits(cell.width);
  out["fallowUntil"] = optionalTime(cell.fallowUntil);
  out["harvestTimestamps"] = cell.harvestTimestamps;
  out["overworkedUntil"] = optionalTime(cell.overworkedUntil);
  out["hasPest"] = cell.hasPest;
  out["pestSince"] = optionalTime(cell.pestSince);
  out["preOverworkedStage"] = cell.preOverworkedStage ? json(stageName(*cell.preOverworkedStage)) : json(nullptr);
  out["preOverworkedHitCount"] = cell.preOverworkedHitCount;
  return out;
}

json countsJson(const OrderedMap<std::int64_t>& counts) {
  json out = json::object();
  for (const auto& [key, count] : counts) out[key] = count;
  return out;
}

}  // namespace

json toJson(const GameState& state) {
  json cells = json::object();
  for (const auto& [key, cell] : state.cells) cells[key] = cellJson(cell);

  json days = json::array();
  for (const auto& day : state.dailyStats) {
    days.push_back({{"date", day.date},
                    {"keyPresses", day.keyPresses},
                    {"harvests", day.harvests},
                    {"pestsRemoved", day.pestsRemoved}});
  }

  json out = json::object();
  out["cells"] = std::move(cells);
  out["totalHarvested"] = state.totalHarvested;
  out["harvestsByCrop"] = countsJson(state.harvestsByCrop);
  out["goldenHarvests"] = countsJson(state.goldenHarvests);
  out["totalKeyPresses"] = countsJson(state.totalKeyPresses);
  out["totalPestsRemoved"] = state.totalPestsRemoved;
  out["dailyStats"] = std::move(days);
  return out;
}

GameState migrateGameState(const json& value) {
  if (!value.is_object()) return createDefaultGameState();

  GameState state;
  const json* cells = member(value, "cells");
  // If cells is missing or not an object, the whole fresh board is used. An empty stored object
  // gives a game with no plots.
  state.cells = cells && cells->is_object() ? readCells(*cells) : createInitialCells();
  readCount(value, "totalHarvested", state.totalHarvested);
  if (const json* byCrop = member(value, "harvestsByCrop")) {
    state.harvestsByCrop = readCounts(*byCrop);
  } else if (const json* byFruit = member(value, "harvestsByFruit")) {
    state.harvestsByCrop = readCounts(*byFruit);
  }
  if (const json* golden = member(value, "goldenHarvests")) state.goldenHarvests = readCounts(*golden);
  if (const json* presses = member(value, "totalKeyPresses")) {
    state.totalKeyPresses = readCounts(*presses);
  }
  readCount(value, "totalPestsRemoved", state.totalPestsRemoved);
  // A member that is absent or null leaves the GameState default in place.
  if (const json* days = member(value, "dailyStats")) state.dailyStats = readDailyStats(*days);
  return state;
}

}  // namespace growdeck
