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

// `list` with today's `counter` one higher. The list holds one entry per date in date order
// (as `orderDailyStats` makes it), and today's entry is found by its date wherever it stands,
// so a clock set back counts into the earlier day's entry and a clock put right again carries
// on with today's figure. It keeps the kMaxDailyStats newest dates up to today; dates after
// today (from a clock that ran ahead, or the real ones while the clock is set back) push none
// of them out, and are kept up to kMaxDailyStatsKept entries in all.
std::vector<DailyStat> bumpDailyStat(std::vector<DailyStat> list, DailyCounter counter, Millis now);

// `list` in date order with one entry per date, the counters of repeated dates added together:
// what an older version, which appended a new entry whenever the clock went back, may have
// saved. Keeps the newest kMaxDailyStatsKept dates.
std::vector<DailyStat> orderDailyStats(std::vector<DailyStat> list);

// Today's key presses in `list`: those of the entry with today's date, none without one.
std::int64_t keyPressesToday(const std::vector<DailyStat>& list, Millis now);

}  // namespace growdeck
