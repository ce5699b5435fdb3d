#include "farm/daily_stats.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace growdeck {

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
  std::string today = localDateKey(now);
  if (list.empty() || list.back().date != today) {
    list.push_back(DailyStat{.date = std::move(today)});
    if (list.size() > kMaxDailyStats) {
      list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kMaxDailyStats));
    }
  }
  countOne(list.back().*counter);
  return list;
}

std::int64_t keyPressesToday(const std::vector<DailyStat>& list, Millis now) {
  if (list.empty() || list.back().date != localDateKey(now)) return 0;
  return list.back().keyPresses;
}

}  // namespace growdeck
