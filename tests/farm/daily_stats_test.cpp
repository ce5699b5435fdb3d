#include "farm/daily_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "farm_test_support.h"

namespace growdeck {
namespace {

TEST(LocalDateKey, FormatsTheLocalCalendarDate) {
  struct Case {
    Millis now;
    std::string date;
  };
  const Case cases[] = {
      {0, "1970-01-01"},
      {-1, "1969-12-31"},
      {kJune11, "2024-06-11"},
      {kJune11 - 1, "2024-06-10"},
      {kJune11 + kDayMs - 1, "2024-06-11"},
      {1709164800000, "2024-02-29"},
  };
  for (const auto& c : cases) EXPECT_EQ(localDateKey(c.now), c.date) << c.now;
}

TEST(KeyPressesToday, CountsOnlyTheEntryOfToday) {
  const std::vector<DailyStat> list{{"2024-06-10", 40, 1, 0}, {"2024-06-11", 7, 2, 1}};
  EXPECT_EQ(keyPressesToday(list, kJune11), 7);
  EXPECT_EQ(keyPressesToday(list, kJune11 + kDayMs - 1), 7);
  // A new day with no press yet has none, though yesterday had many.
  EXPECT_EQ(keyPressesToday(list, kJune11 + kDayMs), 0);
  EXPECT_EQ(keyPressesToday({{"2024-06-10", 40, 0, 0}}, kJune11), 0);
  EXPECT_EQ(keyPressesToday({}, kJune11), 0);
  // With the clock set back, today's entry stands before a later one.
  EXPECT_EQ(keyPressesToday({{"2024-06-11", 7, 0, 0}, {"2024-06-12", 3, 0, 0}}, kJune11), 7);
}

TEST(BumpDailyStat, FirstCountOfADayAppendsItsEntry) {
  const auto list = bumpDailyStat({}, &DailyStat::keyPresses, kJune11);
  EXPECT_EQ(list, (std::vector<DailyStat>{{"2024-06-11", 1, 0, 0}}));
}

TEST(BumpDailyStat, LaterCountsOfTheDayRaiseTheLastEntry) {
  std::vector<DailyStat> list{{"2024-06-10", 7, 1, 0}, {"2024-06-11", 3, 0, 0}};
  list = bumpDailyStat(std::move(list), &DailyStat::harvests, kJune11 + 5000);
  list = bumpDailyStat(std::move(list), &DailyStat::pestsRemoved, kJune11 + 6000);
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + 7000);
  EXPECT_EQ(list, (std::vector<DailyStat>{{"2024-06-10", 7, 1, 0}, {"2024-06-11", 4, 1, 1}}));
}

TEST(BumpDailyStat, FifteenthActiveDayPushesTheOldestOut) {
  std::vector<DailyStat> list;
  for (int day = 0; day < 15; ++day) {
    // Days with gaps between them: the list keeps active days, not calendar days.
    list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + 2 * day * kDayMs);
    EXPECT_EQ(list.size(), std::min<std::size_t>(day + 1, 14));
  }
  EXPECT_EQ(list.front().date, "2024-06-13");
  EXPECT_EQ(list.back().date, "2024-07-09");
}

using DayCounts = std::vector<std::pair<std::string, std::int64_t>>;

DayCounts presses(const std::vector<DailyStat>& list) {
  DayCounts result;
  for (const auto& entry : list) result.emplace_back(entry.date, entry.keyPresses);
  return result;
}

TEST(BumpDailyStat, AClockSetBackOrAheadCountsEachPressIntoItsOwnDate) {
  // Presses as (days from June 11, count), in order, with the clock moved between them.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> pressesByDay;
    DayCounts expected;
  };
  const Case cases[] = {
      {"set back a day and put right", {{0, 5}, {-1, 3}, {0, 2}}, {{"2024-06-10", 3}, {"2024-06-11", 7}}},
      {"a year ahead and back", {{0, 4}, {365, 2}, {0, 1}}, {{"2024-06-11", 5}, {"2025-06-11", 2}}},
      {"back, ahead, back",
       {{0, 200}, {-1, 17}, {365, 20}, {0, 60}},
       {{"2024-06-10", 17}, {"2024-06-11", 260}, {"2025-06-11", 20}}},
      {"an earlier day already kept", {{-3, 1}, {0, 1}, {-3, 2}}, {{"2024-06-08", 3}, {"2024-06-11", 1}}},
  };
  for (const auto& c : cases) {
    std::vector<DailyStat> list;
    for (const auto& [day, count] : c.pressesByDay) {
      for (int i = 0; i < count; ++i) {
        list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + day * kDayMs + i * 1000);
      }
    }
    EXPECT_EQ(presses(list), c.expected) << c.name;
  }
}

TEST(BumpDailyStat, DaysAfterTodayPushNoRealDayOut) {
  // Fourteen days of play, then a clock that ran a year ahead for a while and came back.
  std::vector<DailyStat> list;
  for (int day = 0; day < 14; ++day) list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + day * kDayMs);
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + 400 * kDayMs);
  ASSERT_EQ(list.size(), 14u);  // a year ahead, the oldest day is the one to go
  EXPECT_EQ(list.front().date, "2024-06-12");
  // Back to the real days: the next ones push out real days only, the day ahead stays.
  for (int day = 14; day < 17; ++day) list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + day * kDayMs);
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(list.front().date, "2024-06-14");
  EXPECT_EQ(list[13].date, "2024-06-27");
  EXPECT_EQ(list.back().date, "2025-07-16");

  // Set back to before every kept day, the real days stay and the early one is counted.
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 - 30 * kDayMs);
  EXPECT_EQ(list.front(), (DailyStat{"2024-05-12", 1, 0, 0}));
  EXPECT_EQ(list.size(), 16u);
  EXPECT_EQ(list[1].date, "2024-06-14");
}

TEST(BumpDailyStat, EntriesAfterTodayAreKeptUpToTheLimitFarthestFirst) {
  std::vector<DailyStat> list;
  for (int day = 0; day < 40; ++day) {
    list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + (100 + day) * kDayMs);
  }
  ASSERT_EQ(list.size(), 14u);
  // The clock set back a hundred days, playing on 20 days from there.
  for (int day = 0; day < 20; ++day) list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 + day * kDayMs);
  ASSERT_EQ(list.size(), kMaxDailyStatsKept);
  EXPECT_EQ(list.front().date, "2024-06-17");  // the 14 newest up to today
  EXPECT_EQ(list[13].date, "2024-06-30");
  EXPECT_EQ(list[14].date, localDateKey(kJune11 + 126 * kDayMs));  // the 14 nearest after it
  EXPECT_EQ(list.back().date, localDateKey(kJune11 + 139 * kDayMs));
  // Set back once more, before all of them: the farthest day goes.
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 - 10 * kDayMs);
  ASSERT_EQ(list.size(), kMaxDailyStatsKept);
  EXPECT_EQ(list.front(), (DailyStat{"2024-06-01", 1, 0, 0}));
  EXPECT_EQ(list.back().date, localDateKey(kJune11 + 138 * kDayMs));
}

TEST(OrderDailyStats, SortsByDateAndAddsRepeatedDates) {
  const std::vector<DailyStat> saved{{"2026-12-17", 306, 1, 0},
                                     {"2026-12-16", 17, 0, 1},
                                     {"2027-12-17", 70, 0, 0},
                                     {"2026-12-17", 10, 2, 3}};
  EXPECT_EQ(orderDailyStats(saved), (std::vector<DailyStat>{{"2026-12-16", 17, 0, 1},
                                                           {"2026-12-17", 316, 3, 3},
                                                           {"2027-12-17", 70, 0, 0}}));
  const std::vector<DailyStat> atTheTop{{"2026-12-17", kMaxSavedInteger, 0, 0}, {"2026-12-17", kMaxSavedInteger, 0, 0}};
  EXPECT_EQ(orderDailyStats(atTheTop).front().keyPresses, kMaxSavedInteger);
}

TEST(BumpDailyStat, ACounterAtTheLargestCountThatLoadsStaysThere) {
  std::vector<DailyStat> list{{"2024-06-11", kMaxSavedInteger - 1, 0, 0}};
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11);
  EXPECT_EQ(list.back().keyPresses, kMaxSavedInteger);
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11);
  EXPECT_EQ(list.back().keyPresses, kMaxSavedInteger);
}

}  // namespace
}  // namespace growdeck
