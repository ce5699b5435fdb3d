/*
 * Checks the figures behind the stats view: totals, the crop collection by rarity, the rarest and
 * most-harvested highlights, the per-key list with its bars and colours, the activity calendar
 * with its levels, tooltips and month labels, and the date and name helpers. Each function takes a
 * game state or a list of daily stats and returns plain values, so each test builds its input,
 * makes one call and compares. Calendar tests pass a fixed today instead of reading the clock.
 */
#include "ui/stats_model.h"

#include <gtest/gtest.h>

#include "farm/board_layout.h"
#include "farm/new_game.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

// 2025-03-07 falls on a Friday, so in a week that starts on Monday it sits at index 4.
constexpr year_month_day kFriday{2025y / 3 / 7};

TEST(StatsTotals, KeystrokesCountEveryIdIncludingSpacersAndUnknownKeys) {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyA"] = 1500;
  state.totalKeyPresses["_gap_l"] = 3;
  state.totalKeyPresses["MediaPlay"] = 20;
  state.goldenHarvests["apple"] = 2;
  state.goldenHarvests["fox"] = 1;
  // 1500 + 3 + 20 = 1523, so spacer ids and ids with no plot are counted too; golden harvests sum
  // to 2 + 1 = 3.
  EXPECT_EQ(totalKeystrokes(state), 1523);
  EXPECT_EQ(goldenTotal(state), 3);
  EXPECT_EQ(totalKeystrokes(GameState{}), 0);
}

TEST(StatsCollection, DiscoveredIgnoresUnknownIdsAndZeroCounts) {
  GameState state = createDefaultGameState();
  EXPECT_EQ(discoveredCount(state), 0);
  state.harvestsByCrop["apple"] = 3;
  state.harvestsByCrop["fox"] = 1;
  state.harvestsByCrop["durian"] = 7;  // not in the catalogue
  state.harvestsByCrop["pear"] = 0;
  state.totalHarvested = 11;
  // Only apple and fox count: durian is not in the catalogue and pear has a zero count.
  EXPECT_EQ(discoveredCount(state), 2);

  const auto collection = collectionByRarity(state);
  ASSERT_EQ(collection.size(), 4u);
  struct Expected {
    const char* rarity;
    int found, total;
  };
  // Rarities run from legendary down to common, and the totals add to 100; each group lists every
  // crop of its rarity, not only the crops found.
  const Expected expected[] = {{"legendary", 1, 10}, {"rare", 0, 25}, {"uncommon", 0, 35}, {"common", 1, 30}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(collection[i].rarity->id, expected[i].rarity);
    EXPECT_EQ(collection[i].found, expected[i].found);
    EXPECT_EQ(collection[i].total, expected[i].total);
    EXPECT_EQ(collection[i].crops.size(), static_cast<std::size_t>(expected[i].total));
  }
  EXPECT_EQ(collection[0].crops.front()->id, "fox");
  EXPECT_EQ(collection[3].crops.front()->id, "apple");
  EXPECT_EQ(collection[3].crops.back()->id, "eggplant");
}

TEST(StatsHighlights, TiesGoToCatalogueOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::int64_t>> harvests;
    const char* rarest;
    std::int64_t rarestCount;
    const char* most;
    std::int64_t mostCount;
  };
  // In both highlights a tie goes to the crop that comes earlier in the catalogue, and ids outside
  // the catalogue never qualify, so a state that holds only such ids has no highlight.
  const std::vector<Case> cases{
      // Two legendaries: the earlier one in the catalogue, whatever the counts.
      {{{"rhino", 5}, {"unicorn", 1}, {"apple", 9}}, "unicorn", 1, "apple", 9},
      // Equal highest counts: the earlier one in the catalogue, whatever the map order.
      {{{"pear", 4}, {"orange", 4}, {"fox", 2}}, "fox", 2, "orange", 4},
      // An unknown id holds the largest count but is never a highlight.
      {{{"durian", 50}, {"kiwi", 2}, {"mango", 1}}, "mango", 1, "kiwi", 2},
      {{{"green_apple", 1}}, "green_apple", 1, "green_apple", 1},
  };
  for (const Case& c : cases) {
    GameState state = createDefaultGameState();
    for (const auto& [id, count] : c.harvests) state.harvestsByCrop[id] = count;
    SCOPED_TRACE(c.rarest);
    const auto rarest = rarestFind(state);
    const auto most = mostHarvested(state);
    ASSERT_TRUE(rarest && most);
    EXPECT_EQ(rarest->crop->id, c.rarest);
    EXPECT_EQ(rarest->count, c.rarestCount);
    EXPECT_EQ(most->crop->id, c.most);
    EXPECT_EQ(most->count, c.mostCount);
  }
  GameState onlyUnknown = createDefaultGameState();
  onlyUnknown.harvestsByCrop["durian"] = 3;
  EXPECT_FALSE(rarestFind(onlyUnknown));
  EXPECT_FALSE(mostHarvested(onlyUnknown));
}

TEST(StatsHighlights, NamesAreCapitalised) {
  // Only the first letter of each space-separated word is raised, so an underscore does not start
  // a new word; the count follows as X and the number.
  EXPECT_EQ(rarestFindName({cropsById("green_apple"), 1}), "Green_apple");
  EXPECT_EQ(mostHarvestedName({cropsById("apple"), 12}), "Apple X12");
  EXPECT_EQ(mostHarvestedName({cropsById("tropical_fish"), 3}), "Tropical_fish X3");
}

TEST(StatsKeyList, SortsByCountKeepingMapOrderForTiesAndLeavesSpacersOut) {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyB"] = 5;
  state.totalKeyPresses["_gap_r"] = 99;
  state.totalKeyPresses["KeyA"] = 9;
  state.totalKeyPresses["MediaPlay"] = 5;
  state.totalKeyPresses["BackSlash"] = 5;
  state.totalKeyPresses["_gap_l"] = 1;

  const std::vector<KeyListEntry> expected{
      {"KeyA", "A", 9}, {"KeyB", "B", 5}, {"MediaPlay", "MediaPlay", 5}, {"BackSlash", "\\", 5}};
  const auto list = keyList(state);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(topCount(list), 9);
  EXPECT_EQ(topCount({}), 1);
  EXPECT_TRUE(keyList(createDefaultGameState()).empty());
}

TEST(StatsKeyList, BarBlocksAndColours) {
  struct Case {
    std::int64_t count, top;
    int filled;
  };
  for (const Case& c :
       std::vector<Case>{{100, 100, 20}, {10, 100, 2}, {1, 40, 1}, {1, 41, 0}, {3, 40, 2}, {0, 100, 0}, {39, 40, 20}}) {
    SCOPED_TRACE(testing::Message() << c.count << "/" << c.top);
    EXPECT_EQ(filledBlocks(c.count, c.top), c.filled);
  }
  // Hue and lightness follow count / top: 100/100 gives hue 40 and lightness 0.50, 50/100 gives 70
  // and 0.45, and near zero gives 100 and 0.40.
  const QColor amber = keyBarColor(100, 100);
  EXPECT_NEAR(amber.hslHueF() * 360, 40, 0.5);
  EXPECT_NEAR(amber.hslSaturationF(), 0.55, 0.01);
  EXPECT_NEAR(amber.lightnessF(), 0.50, 0.01);
  const QColor green = keyBarColor(1, 1000);
  EXPECT_NEAR(green.hslHueF() * 360, 100, 0.5);
  EXPECT_NEAR(green.lightnessF(), 0.40, 0.01);
  const QColor half = keyBarColor(50, 100);
  EXPECT_NEAR(half.hslHueF() * 360, 70, 0.5);
  EXPECT_NEAR(half.lightnessF(), 0.45, 0.01);
}

TEST(StatsCalendar, NewGameSpansFourteenWeeksEndingWithTodaysWeek) {
  const auto calendar = activityCalendar({}, kFriday);
  ASSERT_EQ(calendar.weeks, 14);
  ASSERT_EQ(calendar.days.size(), 98u);
  // 91 days before Friday 2025-03-07 is Friday 2024-12-06; the calendar starts on its Monday.
  EXPECT_EQ(calendar.days.front().date, "2024-12-02");
  EXPECT_EQ(calendar.days.back().date, "2025-03-09");
  // Today is in the last week, 13, at Friday's index 4, so 13 * 7 + 4 = 95; days 96 and 97 are the
  // weekend still ahead, at level -1.
  const auto& today = calendar.days[13 * 7 + 4];
  EXPECT_EQ(today.date, "2025-03-07");
  EXPECT_TRUE(today.isToday);
  EXPECT_FALSE(today.isFuture);
  for (std::size_t i = 0; i < calendar.days.size(); ++i) {
    SCOPED_TRACE(calendar.days[i].date);
    EXPECT_EQ(calendar.days[i].isToday, i == 13 * 7 + 4);
    EXPECT_EQ(calendar.days[i].isFuture, i > 13 * 7 + 4);
    EXPECT_EQ(calendar.days[i].level, i > 13 * 7 + 4 ? -1 : 0);
  }
  EXPECT_EQ(calendar.largest, 1);
  // Each label sits at the week that holds its month's first day; 2025-01-01 falls in the week of
  // Monday 2024-12-30, which is week 4.
  const std::vector<MonthLabel> months{{"Dec", 0}, {"Jan", 4}, {"Feb", 8}, {"Mar", 12}};
  EXPECT_EQ(calendar.monthLabels, months);
}

TEST(StatsCalendar, FirstPressShrinksItToTheWeekOfToday) {
  // Once a stat exists, the calendar starts at the Monday of the first stat's week instead of 14
  // weeks back. One press today is the largest day, so it gets level 4; Saturday after it gets -1
  // and Monday before it 0.
  const auto calendar = activityCalendar({{"2025-03-07", 1, 0, 0}}, kFriday);
  ASSERT_EQ(calendar.weeks, 1);
  EXPECT_EQ(calendar.days.front().date, "2025-03-03");
  EXPECT_EQ(calendar.days[4].keyPresses, 1);
  EXPECT_EQ(calendar.days[4].level, 4);
  EXPECT_TRUE(calendar.days[4].isToday);
  EXPECT_EQ(calendar.days[5].level, -1);
  EXPECT_EQ(calendar.days[0].level, 0);
  EXPECT_EQ(calendar.largest, 1);
}

TEST(StatsCalendar, WeekStartsOnMondayWhateverTheFirstDay) {
  struct Case {
    year_month_day first, today;
    const char* start;
    int weeks;
  };
  for (const Case& c : std::vector<Case>{
           {2025y / 3 / 3, 2025y / 3 / 3, "2025-03-03", 1},    // a Monday is its own start
           {2025y / 3 / 9, 2025y / 3 / 9, "2025-03-03", 1},    // Sunday ends the week
           {2025y / 3 / 9, 2025y / 3 / 10, "2025-03-03", 2},   // the next Monday opens week two
           {2024y / 12 / 31, 2025y / 1 / 2, "2024-12-30", 1},  // across a year's end
       }) {
    const std::string first = dateKey(c.first);
    SCOPED_TRACE(first);
    // Weeks run from the Monday on or before the first stored date through the week of today, so
    // Sunday 9 to Monday 10 makes two.
    const auto calendar = activityCalendar({{first, 5, 0, 0}}, c.today);
    EXPECT_EQ(calendar.days.front().date, c.start);
    EXPECT_EQ(calendar.weeks, c.weeks);
    EXPECT_EQ(calendar.days.size() % 7, 0u);
  }
}

TEST(StatsCalendar, LevelsByQuartersOfTheLargestDay) {
  struct Case {
    std::int64_t keyPresses;
    int level;
  };
  // The level is the quarter of the largest day that a count reaches, rounded up: with a largest
  // of 100, counts 1 to 25 give 1, 26 to 50 give 2, 51 to 75 give 3, 76 to 100 give 4, and 0 gives
  // 0.
  const std::vector<Case> cases{{100, 4}, {0, 0}, {1, 1}, {25, 1}, {26, 2}, {50, 2}, {51, 3}, {75, 3}, {76, 4}};
  std::vector<DailyStat> stats;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    stats.push_back({dateKey(year_month_day{std::chrono::sys_days{2025y / 3 / 1} + std::chrono::days{i}}),
                     cases[i].keyPresses, 0, 0});
  }
  const auto calendar = activityCalendar(stats, 2025y / 3 / 9);
  EXPECT_EQ(calendar.largest, 100);
  // 2025-03-01 is a Saturday, so the calendar opens on Monday 2025-02-24.
  ASSERT_EQ(calendar.days.front().date, "2025-02-24");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Offset 5 is Saturday 2025-03-01 within the week that opens on 2025-02-24.
    const auto& day = calendar.days[5 + i];
    SCOPED_TRACE(day.date);
    EXPECT_EQ(day.keyPresses, cases[i].keyPresses);
    EXPECT_EQ(day.level, cases[i].level);
  }
  // Days before the first stored one are empty, not missing.
  EXPECT_EQ(calendar.days[0].level, 0);
}

TEST(StatsCalendar, LaterEntryWinsForARepeatedDateAndTooltipsReadAsDays) {
  const auto calendar = activityCalendar(
      {{"2025-03-07", 10, 1, 0}, {"2025-03-05", 2, 0, 0}, {"2025-03-07", 1520, 4, 0}}, kFriday);
  const auto& friday = calendar.days[4];
  EXPECT_EQ(dayTooltip(friday), "2025-03-07: 1520 keys, 4 harvests");
  EXPECT_EQ(dayTooltip(calendar.days[2]), "2025-03-05: 2 keys, 0 harvests");
  EXPECT_EQ(dayTooltip(calendar.days[6]), "");
}

TEST(StatsCalendar, MonthLabels) {
  struct Case {
    year_month_day first, today;
    std::vector<MonthLabel> labels;
  };
  for (const Case& c : std::vector<Case>{
           // 2025-03-01 is a Saturday: February's last days open the first week, so March adds
           // a second label at week 0.
           {2025y / 3 / 1, 2025y / 3 / 20, {{"Feb", 0}, {"Mar", 0}}},
           // 2025-09-01 is a Monday: one label.
           {2025y / 9 / 1, 2025y / 10 / 6, {{"Sep", 0}, {"Oct", 4}}},
           {2025y / 12 / 29, 2026y / 1 / 1, {{"Dec", 0}, {"Jan", 0}}},
       }) {
    const std::string first = dateKey(c.first);
    SCOPED_TRACE(first);
    // In the last case Monday 2025-12-29 opens a week that also holds 2026-01-01, so both months
    // are labelled at week 0.
    EXPECT_EQ(activityCalendar({{first, 1, 0, 0}}, c.today).monthLabels, c.labels);
  }
}

TEST(StatsCalendar, MonthLabelsAreSpreadSoThatNoneOverlaps) {
  struct Case {
    const char* what;
    std::vector<MonthLabel> labels;
    int weeks, minWeeksApart;
    std::vector<MonthLabel> placed;
  };
  for (const Case& c : std::vector<Case>{
           {"far apart stay", {{"Sep", 0}, {"Oct", 4}}, 6, 2, {{"Sep", 0}, {"Oct", 4}}},
           {"a month begun in week 0 moves right", {{"Feb", 0}, {"Mar", 0}}, 3, 2, {{"Feb", 0}, {"Mar", 2}}},
           {"one begun in week 1 too", {{"Nov", 0}, {"Dec", 1}}, 14, 2, {{"Nov", 0}, {"Dec", 2}}},
           {"the next one is still clear",
            {{"Feb", 0}, {"Mar", 0}, {"Apr", 4}},
            8,
            2,
            {{"Feb", 0}, {"Mar", 2}, {"Apr", 4}}},
           {"no room: the earlier gives way", {{"Dec", 0}, {"Jan", 0}}, 1, 2, {{"Jan", 0}}},
           {"no room in two weeks either", {{"Feb", 0}, {"Mar", 0}}, 2, 2, {{"Mar", 0}}},
           {"wide labels need three weeks",
            {{"Nov", 0}, {"Dec", 1}, {"Jan", 5}},
            14,
            3,
            {{"Nov", 0}, {"Dec", 3}, {"Jan", 6}}},
       }) {
    SCOPED_TRACE(c.what);
    // A label closer than minWeeksApart is pushed right. Where the push would pass the last week,
    // the earlier label is dropped instead. With a gap of 3, Dec moves from 1 to 3 and Jan from 5
    // to 6.
    const auto placed = spreadMonthLabels(c.labels, c.weeks, c.minWeeksApart);
    EXPECT_EQ(placed, c.placed);
    for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_GE(placed[i].week - placed[i - 1].week, c.minWeeksApart);
  }
}

TEST(StatsKeyList, NamesFromTheKeyboardLayoutWhereGiven) {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyA"] = 3;
  state.totalKeyPresses["MetaLeft"] = 2;
  state.totalKeyPresses["MediaPlay"] = 1;
  const KeyLabelTexts azerty{{"KeyA", "Q"}, {"MediaPlay", "Play"}};
  // A layout label replaces the name only for keys that have a plot, so MediaPlay keeps its id
  // even though the layout gives it a label.
  const auto list = keyList(state, &azerty);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Q");
  EXPECT_EQ(list[0].keyId, "KeyA") << "ids stay";
  EXPECT_EQ(list[1].name, "Cmd") << "the plot's own label where the layout gives none";
  EXPECT_EQ(list[2].name, "MediaPlay") << "a key without a plot keeps its id";
}

TEST(StatsCalendar, UnreadableFirstDateFallsBackToTheEmptyCalendar) {
  // The first date cannot be parsed, so the calendar uses the 14-week span of a game with no
  // stats.
  const auto calendar = activityCalendar({{"yesterday", 4, 0, 0}}, kFriday);
  EXPECT_EQ(calendar.weeks, 14);
}

TEST(StatsDates, ParseAndWrite) {
  EXPECT_EQ(dateKey(2025y / 3 / 7), "2025-03-07");
  EXPECT_EQ(parseDateKey("2025-03-07"), year_month_day{2025y / 3 / 7});
  // Rejected: an unpadded month and day, a day that does not exist, no dashes, month 13, letters
  // and the empty string.
  for (const char* bad : {"2025-3-7", "2025-02-30", "20250307", "2025-13-01", "abcd-ef-gh", ""}) {
    EXPECT_FALSE(parseDateKey(bad).has_value()) << bad;
  }
}

TEST(StatsNames, CapitalisesEachSpaceSeparatedWord) {
  EXPECT_EQ(capitaliseWords("green_apple"), "Green_apple");
  EXPECT_EQ(capitaliseWords("apple x12"), "Apple X12");
  EXPECT_EQ(capitaliseWords("tropical_fish x3"), "Tropical_fish X3");
  EXPECT_EQ(capitaliseWords(""), "");
}

}  // namespace
}  // namespace growdeck
