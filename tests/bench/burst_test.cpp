#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "bench/burst_run.h"
#include "farm/daily_stats.h"

namespace growdeck {
namespace {

std::int64_t todaysPresses(const GameState& state, Millis now) {
  const std::string today = localDateKey(now);
  for (const auto& stat : state.dailyStats)
    if (stat.date == today) return stat.keyPresses;
  return 0;
}

// A flood of presses from another thread, as fast as the bridge takes them: none may be lost on
// the way to the record, neither in the per-key counters nor in today's count.
TEST(KeyPressBurst, HundredThousandPressesThroughTheBridgeAreAllCounted) {
  QTemporaryDir dir;
  bench::ModelRig rig(dir.filePath(QStringLiteral("store.json")).toStdString());
  const Millis start = bench::ModelRig::systemClock()();
  const std::int64_t todayBefore = todaysPresses(rig.model().gameState(), start);

  const auto figures = bench::runBurst(rig, 100'000, 0);

  EXPECT_EQ(figures.sent, 100'000);
  EXPECT_EQ(figures.counted, 100'000);
  const GameState& state = rig.model().gameState();
  // The game started new and the keys were cycled in order: the first 100,000 mod 60 keys got
  // one press more than the others.
  const auto keys = bench::boardKeyIds();
  ASSERT_EQ(keys.size(), 60u);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(state.totalKeyPresses.count(keys[i]), 1u) << keys[i];
    EXPECT_EQ(state.totalKeyPresses.at(keys[i]), 100'000 / 60 + (i < 100'000 % 60 ? 1 : 0)) << keys[i];
  }
  // A burst that straddles midnight splits between two days; both count.
  const Millis end = bench::ModelRig::systemClock()();
  if (localDateKey(start) == localDateKey(end)) {
    EXPECT_EQ(todaysPresses(state, end) - todayBefore, 100'000);
  }
}

}  // namespace
}  // namespace growdeck
