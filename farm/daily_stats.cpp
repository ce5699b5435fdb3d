#include "farm/daily_stats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace growdeck {

namespace {

bool earlierDate(const DailyStat& day, const std::string& date) { return day.date < date; }

void addCounts(DailyStat& into, const DailyStat& from) {
  for (DailyCounter counter : {&DailyStat::keyPresses, &DailyStat::harvests, &DailyStat::pestsRemoved}) {
    into.*counter = std::min(kMaxSavedInteger, into.*counter + std::min(kMaxSavedInteger, from.*counter));
  }
}

}  // namespace

std::string localDateKey(Millis now) {
  // Floor division: a moment before the epoch belongs to the second that contains it.
  const Millis seconds = now / 1000 - (now % 1000 < 0 ? 1 : 0);
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return "1970-01-01";
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::vector<DailyStat> bumpDailyStat(std::vector<DailyStat> list, DailyCounter counter, Millis now) {
  const std::string today = localDateKey(now);
  // Dates as YYYY-MM-DD sort as text.
  auto at = std::lower_bound(list.begin(), list.end(), today, earlierDate);
  if (at == list.end() || at->date != today) {
    const auto index = at - list.begin();
    list.insert(at, DailyStat{.date = today});
    // Days up to today past the limit: the oldest go. Days after today, which a clock set
    // ahead wrote or which are real while the clock is set back, keep no real day out; past
    // their own limit the farthest go.
    const auto upToToday = static_cast<std::size_t>(index + 1);
    const auto dropOld = upToToday > kMaxDailyStats ? upToToday - kMaxDailyStats : 0;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(dropOld));
    if (list.size() > kMaxDailyStatsKept) list.resize(kMaxDailyStatsKept);
    at = list.begin() + (index - static_cast<std::ptrdiff_t>(dropOld));
  }
  countOne((*at).*counter);
  return list;
}

std::vector<DailyStat> orderDailyStats(std::vector<DailyStat> list) {
  std::stable_sort(list.begin(), list.end(), [](const DailyStat& a, const DailyStat& b) { return a.date < b.date; });
  std::vector<DailyStat> merged;
  for (DailyStat& day : list) {
    if (!merged.empty() && merged.back().date == day.date) {
      addCounts(merged.back(), day);
    } else {
      merged.push_back(std::move(day));
    }
  }
  if (merged.size() > kMaxDailyStatsKept) {
    merged.erase(merged.begin(), merged.end() - static_cast<std::ptrdiff_t>(kMaxDailyStatsKept));
  }
  return merged;
}

std::int64_t keyPressesToday(const std::vector<DailyStat>& list, Millis now) {
  const std::string today = localDateKey(now);
  for (const DailyStat& day : list)
    if (day.date == today) return day.keyPresses;
  return 0;
}

}  // namespace growdeck
