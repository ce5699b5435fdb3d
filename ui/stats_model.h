#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "farm/farm_totals.h"
#include "farm/game_state.h"
#include "view/key_labels.h"

// What the Farm Stats panel shows, worked out from the game record alone. Nothing here paints,
// and today's date comes in as an argument, so every figure can be checked exactly.
namespace growdeck {

// Catalogue crops harvested at least once; ids the catalogue lacks never count.
int discoveredCount(const GameState& state);

struct RarityCollection {
  const Rarity* rarity = nullptr;
  std::vector<const Crop*> crops;  // catalogue order
  int found = 0;
  int total = 0;
};

// One entry per rarity, rarest first.
std::vector<RarityCollection> collectionByRarity(const GameState& state);

struct CropHighlight {
  const Crop* crop = nullptr;
  std::int64_t count = 0;
};

// The first harvested crop, in catalogue order, of the highest rarity harvested.
std::optional<CropHighlight> rarestFind(const GameState& state);

// The first crop, in catalogue order, with the highest harvest count.
std::optional<CropHighlight> mostHarvested(const GameState& state);

// "Green_apple" for green_apple.
std::string rarestFindName(const CropHighlight& find);

// "Apple X12" for apple harvested 12 times.
std::string mostHarvestedName(const CropHighlight& most);

struct KeyListEntry {
  std::string keyId;
  std::string name;  // the plot's label, or the id itself for a key without a plot
  std::int64_t count = 0;

  bool operator==(const KeyListEntry&) const = default;
};

// Counted keys without the spacers, most pressed first; equal counts keep the map's order.
// Keys are named as keyName names them.
std::vector<KeyListEntry> keyList(const GameState& state, const KeyLabelTexts* labels = nullptr);

// The count a full bar stands for: the first entry's, or 1 for an empty list.
std::int64_t topCount(const std::vector<KeyListEntry>& list);

inline constexpr int kKeyBarBlocks = 20;

// How many of a bar's 20 blocks are lit for `count` against `top`, an exact half rounding up.
int filledBlocks(std::int64_t count, std::int64_t top);

// The colour of a bar's lit blocks: green for rarely used keys, amber for the top key.
QColor keyBarColor(std::int64_t count, std::int64_t top);

struct CalendarDay {
  std::string date;  // YYYY-MM-DD
  std::int64_t keyPresses = 0;
  std::int64_t harvests = 0;
  bool isToday = false;
  bool isFuture = false;
  int level = 0;  // -1 for days to come, 0 for none, 1..4 by quarters of the busiest day
};

// The month (1 to 12) a label's English abbreviation names ("Jan" is 1); 0 for another text.
int monthOfLabel(std::string_view text);

struct MonthLabel {
  std::string text;
  int week = 0;

  bool operator==(const MonthLabel&) const = default;
};

struct ActivityCalendar {
  // Monday first, whole weeks: day i lies in week i / 7 and on weekday row i % 7.
  std::vector<CalendarDay> days;
  int weeks = 0;
  std::int64_t largest = 1;
  std::vector<MonthLabel> monthLabels;
};

// Days a calendar without stored days reaches back from today.
inline constexpr int kEmptyCalendarDays = 91;

ActivityCalendar activityCalendar(const std::vector<DailyStat>& dailyStats, std::chrono::year_month_day today);

// The month labels as they can be drawn: a label that would start closer than
// `minWeeksApart` weeks to the one before moves right until it clears it (the week it lands
// on still belongs to its month, since months are four weeks or more); when the calendar ends
// first, the earlier label gives way to the later one, which names the more recent days.
std::vector<MonthLabel> spreadMonthLabels(const std::vector<MonthLabel>& labels, int weeks, int minWeeksApart);

// "2025-03-07: 1520 keys, 4 harvests"; days to come have no tooltip (empty text).
std::string dayTooltip(const CalendarDay& day);

std::string dateKey(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> parseDateKey(std::string_view text);

// Upper-cases the first letter of each space-separated word: "green_apple" reads "Green_apple".
std::string capitaliseWords(std::string_view text);

}  // namespace growdeck
