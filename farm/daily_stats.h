#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "farm/game_state.h"
#include "farm/time.h"

namespace growdeck {

// The local calendar date of `now` as YYYY-MM-DD.
std::string localDateKey(Millis now);

// One of the counters of a DailyStat: &DailyStat::keyPresses, ::harvests or ::pestsRemoved.
using DailyCounter = std::int64_t DailyStat::*;

// `list` with today's `counter` one higher. Only the last entry is compared with today: a day
// without an entry is appended, dropping the oldest beyond kMaxDailyStats; entries are never
// sorted or merged, so a clock set back starts a new entry after the later one.
std::vector<DailyStat> bumpDailyStat(std::vector<DailyStat> list, DailyCounter counter, Millis now);

// Today's key presses in `list`: the last entry's, when it is today's; else none yet.
std::int64_t keyPressesToday(const std::vector<DailyStat>& list, Millis now);

}  // namespace growdeck
