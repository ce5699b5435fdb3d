// The game on a wall clock that is set back or ahead while it runs, or was set wrong when the
// game was saved. The timers run on their own steady clock, as Qt's do; only the wall clock,
// which the rules read, jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "fake_ports.h"
#include "farm/game_model.h"
#include "farm/harvest_rules.h"
#include "farm_test_support.h"

namespace growdeck {
namespace {

constexpr Millis kYearMs = 365 * kDayMs;

class ClockChange : public ::testing::Test {
 protected:
  void start(const nlohmann::json& stored = nullptr) {
    model.reset();  // first, so that its going does not take the new one's key presses away
    model = std::make_unique<GameModel>(
        GameModel::Ports{[this] { return timers.now() + wallAhead; }, [] { return 0.5; }, timers, store, keys});
    store.answer(stored);
  }

  Millis wall() const { return timers.now() + wallAhead; }
  const Cell& cell(const std::string& keyId) const { return model->gameState().cells.find(keyId)->second; }
  void pressQuickly(const std::string& keyId, int times) {
    for (int i = 0; i < times; ++i) {
      keys.press(keyId);
      timers.advanceBy(10);
    }
  }
  // A stored game with KeyA ripe, to harvest.
  static nlohmann::json ripeA() { return {{"cells", {{"KeyA", {{"stage", "fruit"}, {"cropId", "apple"}}}}}}; }

  FakeTimers timers{kJune11 + 3600000};
  Millis wallAhead = 0;
  FakeStore store;
  FakeKeyPresses keys;
  std::unique_ptr<GameModel> model;
};

// Each timed rule, with the wall clock moved in its middle by each of these.
const Millis kJumps[] = {-kDayMs, -60000, -1000, 1000, kDayMs, kYearMs};

TEST_F(ClockChange, AnOverworkLockEndsWhateverTheClockDoes) {
  for (const Millis jump : kJumps) {
    wallAhead = 0;
    start();
    pressQuickly("KeyA", 30);
    ASSERT_EQ(cell("KeyA").stage, Stage::Overworked);
    const Millis lockedAt = timers.now();
    timers.advanceBy(5000);
    wallAhead = jump;
    // Set back by more than the lock's length, the clock ends it at the next tick; a shorter
    // step back makes it that much later.
    timers.advanceBy(1000);
    if (jump < -kOverworkLockMs) {
      EXPECT_NE(cell("KeyA").stage, Stage::Overworked) << jump;
    }
    timers.advanceTo(lockedAt + 23000);
    EXPECT_NE(cell("KeyA").stage, Stage::Overworked) << jump;
    // A press on the freed key is a calm one: the presses before the lock are gone.
    keys.press("KeyA");
    EXPECT_NE(cell("KeyA").stage, Stage::Overworked) << jump;
  }
}

TEST_F(ClockChange, AStepBackShorterThanTheLockHasRunDoesNotEndItEarly) {
  start();
  pressQuickly("KeyA", 30);
  const Millis lockedAt = timers.now();
  timers.advanceBy(5000);
  wallAhead = -1000;
  timers.advanceTo(lockedAt + 15000);
  EXPECT_EQ(cell("KeyA").stage, Stage::Overworked);
  timers.advanceTo(lockedAt + 22000);
  EXPECT_EQ(cell("KeyA").stage, Stage::Sprout);
}

TEST_F(ClockChange, AFallowRestEndsAtMostItsLengthLateWhateverTheClockDoes) {
  for (const Millis jump : kJumps) {
    wallAhead = 0;
    start({{"cells", {{"KeyA", {{"stage", "fallow"}, {"fallowUntil", wall() + kFallowMs}}}}}});
    const Millis loadedAt = timers.now();
    timers.advanceBy(60000);
    wallAhead = jump;
    // A step back as long as the part that has run makes the rest that much later; a longer
    // one ends it at the next tick.
    timers.advanceBy(1000);
    if (jump < -60000) {
      EXPECT_EQ(cell("KeyA").stage, Stage::Empty) << jump;
    }
    timers.advanceTo(loadedAt + kFallowMs + std::clamp<Millis>(-jump, 0, 60000) + 1000);
    EXPECT_EQ(cell("KeyA").stage, Stage::Empty) << jump;
  }
}

TEST_F(ClockChange, HitPulsesAndBurstsRunOutWhateverTheClockDoes) {
  for (const Millis jump : kJumps) {
    wallAhead = 0;
    start(ripeA());
    keys.press("KeyS");
    model->harvest("KeyA");
    wallAhead = jump;
    timers.advanceBy(kHarvestBurstMs + 2000);
    EXPECT_TRUE(model->animations().recentHits.empty()) << jump;
    EXPECT_TRUE(model->animations().recentHarvests.empty()) << jump;
    EXPECT_TRUE(model->animations().harvestFruits.empty()) << jump;
  }
}

TEST_F(ClockChange, PressesBeforeAStepBackStillFillTheWindow) {
  struct Case {
    Millis jump;
    Stage after;
  };
  // Set back, the 20 earlier presses are recent ones; set ahead, the clock says they are old.
  const Case cases[] = {{-kDayMs, Stage::Overworked}, {-1000, Stage::Overworked}, {kDayMs, Stage::Sprout}};
  for (const auto& c : cases) {
    wallAhead = 0;
    start();
    pressQuickly("KeyA", 20);
    wallAhead = c.jump;
    pressQuickly("KeyA", 10);
    EXPECT_EQ(cell("KeyA").stage, c.after) << c.jump;
  }
}

TEST_F(ClockChange, HarvestsBeforeAStepBackStillCountTowardsFallow) {
  for (const Millis jump : {-kDayMs, Millis{-60000}}) {
    wallAhead = 0;
    start({{"cells", {{"KeyA", {{"stage", "fruit"}, {"cropId", "apple"},
                                {"harvestTimestamps", {wall() - 2000, wall() - 1000}}}}}}});
    wallAhead = jump;
    model->harvest("KeyA");
    EXPECT_EQ(cell("KeyA").stage, Stage::Fallow) << jump;
    EXPECT_EQ(cell("KeyA").fallowUntil, wall() + kFallowMs) << jump;
    // Taken as now when they lie further ahead than the window; within it they stay.
    if (jump < -kHarvestWindowMs) {
      EXPECT_EQ(cell("KeyA").harvestTimestamps, std::vector<Millis>(3, wall())) << jump;
    }
  }
}

TEST_F(ClockChange, TimesSavedUnderAClockSetAheadAreTakenAsNowWhenLoaded) {
  // Saved a day ahead: a lock, a rest, harvests and a pest's arrival all lie in the future.
  const Millis saved = wall() + kDayMs;
  start({{"cells",
          {{"KeyA", {{"stage", "overworked"}, {"overworkedUntil", saved + 10000}, {"preOverworkedStage", "tree"},
                     {"preOverworkedHitCount", 9}}},
           {"KeyS", {{"stage", "fallow"}, {"fallowUntil", saved + 60000}, {"harvestTimestamps", {saved, saved + 1}}}},
           {"KeyD", {{"stage", "tree"}, {"cropId", "apple"}, {"hasPest", true}, {"pestSince", saved}}},
           {"KeyF", {{"stage", "fruit"}, {"cropId", "apple"}, {"harvestTimestamps", {saved - 5000}}}}}}});
  const Millis loadedAt = wall();
  EXPECT_EQ(cell("KeyD").pestSince, loadedAt);
  EXPECT_EQ(cell("KeyF").harvestTimestamps, std::vector<Millis>{loadedAt});
  timers.advanceBy(1000);
  EXPECT_EQ(cell("KeyA").stage, Stage::Tree);
  EXPECT_EQ(cell("KeyA").hitCount, 9);
  EXPECT_EQ(cell("KeyS").stage, Stage::Empty);

  // Within their own length ahead they are kept: a lock saved 5 s before its end has 5 s left.
  wallAhead = 0;
  start({{"cells", {{"KeyA", {{"stage", "overworked"}, {"overworkedUntil", wall() + 5000}}}}}});
  timers.advanceBy(4000);
  EXPECT_EQ(cell("KeyA").stage, Stage::Overworked);
  timers.advanceBy(2000);
  EXPECT_EQ(cell("KeyA").stage, Stage::Empty);
}

TEST_F(ClockChange, DailyFiguresStayOnePerDateThroughAClockSetBackAndAhead) {
  start();
  pressQuickly("KeyA", 4);  // calm enough not to matter: the window is only counted
  wallAhead = -kDayMs;
  pressQuickly("KeyS", 3);
  wallAhead = kYearMs;
  pressQuickly("KeyD", 2);
  wallAhead = 0;
  pressQuickly("KeyF", 5);
  std::vector<std::pair<std::string, std::int64_t>> days;
  for (const auto& day : model->gameState().dailyStats) days.emplace_back(day.date, day.keyPresses);
  EXPECT_EQ(days, (std::vector<std::pair<std::string, std::int64_t>>{
                      {"2024-06-10", 3}, {"2024-06-11", 9}, {"2025-06-11", 2}}));
}

}  // namespace
}  // namespace growdeck
