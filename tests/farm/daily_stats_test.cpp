#include "farm/daily_stats.h"

#include <gtest/gtest.h>

#include <string>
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
}

std::vector<std::string> dates(const std::vector<DailyStat>& list) {
  std::vector<std::string> result;
  for (const auto& entry : list) result.push_back(entry.date);
  return result;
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

TEST(BumpDailyStat, OnlyTheLastEntryIsComparedWithToday) {
  // The clock was set back a day: the earlier date is appended after the later one.
  std::vector<DailyStat> list{{"2024-06-10", 1, 0, 0}, {"2024-06-11", 1, 0, 0}};
  list = bumpDailyStat(std::move(list), &DailyStat::keyPresses, kJune11 - kDayMs);
  EXPECT_EQ(dates(list), (std::vector<std::string>{"2024-06-10", "2024-06-11", "2024-06-10"}));
  EXPECT_EQ(list.front().keyPresses, 1);
  EXPECT_EQ(list.back().keyPresses, 1);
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
