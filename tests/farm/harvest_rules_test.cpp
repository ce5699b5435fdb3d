/*
 * Checks the harvest and pest rules as pure functions on a fresh default state two hours into
 * kJune11. harvest, removePest and placePest each return the next state, or nothing when the
 * record stays in place, while effect times go into the shared Animations either way. The cases
 * pin what a harvest clears and counts, and the 10-minute window whose third harvest leaves a plot
 * fallow for 3 minutes. They also pin how a pest blocks growth, which plots a pest may land on,
 * the cap of eight pests, and the span of the pest delay.
 */
#include "farm/harvest_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "farm/growth_rules.h"
#include "farm/new_game.h"
#include "farm_test_support.h"

namespace growdeck {
namespace {

class HarvestRules : public ::testing::Test {
 protected:
  HarvestRules() : state(createDefaultGameState()) {}

  Cell& cell(const std::string& keyId) { return state.cells.find(keyId)->second; }

  void ripen(const std::string& keyId, const char* cropId, bool golden = false) {
    cell(keyId).stage = Stage::Fruit;
    cell(keyId).cropId = cropId;
    cell(keyId).isGolden = golden;
  }

  // Applies harvest and keeps the result; false when the record stayed in place.
  bool harvestAt(const std::string& keyId, Millis at) {
    auto next = harvest(state, keyId, at, animations);
    if (next) state = std::move(*next);
    return next.has_value();
  }

  GameState state;
  Millis now = kJune11 + 7200000;
  Animations animations;
};

TEST_F(HarvestRules, AHarvestEmptiesTheRipePlotAndCountsTheCrop) {
  ripen("KeyW", "peach");
  // Both older harvests are at least 10 minutes old and drop out, leaving only this one.
  cell("KeyW").harvestTimestamps = {now - 600000, now - 700000};
  cell("KeyW").hasPest = true;
  cell("KeyW").preOverworkedHitCount = 9;
  ASSERT_TRUE(harvestAt("KeyW", now));

  const Cell& plot = cell("KeyW");
  EXPECT_EQ(plot.stage, Stage::Empty);
  EXPECT_EQ(plot.harvestTimestamps, std::vector<Millis>{now});
  EXPECT_FALSE(plot.cropId || plot.isGolden || plot.fallowUntil);
  EXPECT_EQ(plot.hitCount, 0);
  // A harvest leaves the pest and the pre-overwork hit count alone; only growth fields are reset.
  EXPECT_TRUE(plot.hasPest);
  EXPECT_EQ(plot.preOverworkedHitCount, 9);
  EXPECT_EQ(state.totalHarvested, 1);
  EXPECT_EQ(state.harvestsByCrop.at("peach"), 1);
  EXPECT_TRUE(state.goldenHarvests.empty());
  ASSERT_EQ(state.dailyStats.size(), 1u);
  EXPECT_EQ(state.dailyStats.back().harvests, 1);
  EXPECT_EQ(animations.recentHarvests.at("KeyW"), now);
  EXPECT_EQ(animations.harvestFruits.at("KeyW"), "peach");
  EXPECT_FALSE(animations.harvestGolden.at("KeyW"));
}

TEST_F(HarvestRules, AGoldenHarvestCountsTwice) {
  ripen("KeyT", "unicorn", true);
  ASSERT_TRUE(harvestAt("KeyT", now));
  EXPECT_EQ(state.harvestsByCrop.at("unicorn"), 1);
  EXPECT_EQ(state.goldenHarvests.at("unicorn"), 1);
  EXPECT_TRUE(animations.harvestGolden.at("KeyT"));
}

TEST_F(HarvestRules, TheThirdHarvestWithinTenMinutesLeavesThePlotFallow) {
  // All three fall within 599999 ms of the first, so the third finds two earlier harvests inside
  // the 10-minute window.
  const Millis times[] = {now, now + 200000, now + 599999};
  const Stage after[] = {Stage::Empty, Stage::Empty, Stage::Fallow};
  for (int i = 0; i < 3; ++i) {
    ripen("KeyY", "corn");
    ASSERT_TRUE(harvestAt("KeyY", times[i]));
    EXPECT_EQ(cell("KeyY").stage, after[i]) << "harvest " << i + 1;
  }
  EXPECT_EQ(cell("KeyY").fallowUntil, times[2] + 180000);
  EXPECT_EQ(cell("KeyY").harvestTimestamps.size(), 3u);
  EXPECT_EQ(state.totalHarvested, 3);
  EXPECT_EQ(state.harvestsByCrop.at("corn"), 3);
  EXPECT_EQ(state.dailyStats.back().harvests, 3);

  // The rest ends at the first tick at or after fallowUntil; counting then starts afresh.
  EXPECT_FALSE(tickTimers(state, times[2] + 179999));
  const auto rested = tickTimers(state, times[2] + 180000);
  ASSERT_TRUE(rested);
  EXPECT_EQ(rested->cells.find("KeyY")->second.stage, Stage::Empty);
  EXPECT_TRUE(rested->cells.find("KeyY")->second.harvestTimestamps.empty());
}

TEST_F(HarvestRules, AHarvestExactlyTenMinutesLaterNoLongerCountsTheFirst) {
  for (const Millis at : {now, now + 300000, now + 600000}) {
    ripen("KeyU", "cow");
    ASSERT_TRUE(harvestAt("KeyU", at));
  }
  EXPECT_EQ(cell("KeyU").stage, Stage::Empty);
  // At +600000 the first harvest is exactly 10 minutes old and is pruned. Only two remain, and the
  // plot stays Empty.
  EXPECT_EQ(cell("KeyU").harvestTimestamps, (std::vector<Millis>{now + 300000, now + 600000}));
}

TEST_F(HarvestRules, AHarvestThatFindsNothingRipeChangesNothingButItsEffect) {
  struct Case {
    const char* name;
    const char* keyId;
    Stage stage;
    std::optional<std::string> cropId;
    bool fruitEffect;
  };
  // In these cases the fruit effect is recorded exactly when the plot has a crop, ripe or not. The
  // harvest effect time is recorded for every key, even one without a plot.
  const Case cases[] = {
      {"growing", "KeyI", Stage::Tree, "lemon", true},
      {"ripe without a crop", "KeyO", Stage::Fruit, std::nullopt, false},
      {"overworked ripe plot", "KeyP", Stage::Overworked, "lion", true},
      {"no plot", "Unknown", Stage::Empty, std::nullopt, false},
  };
  for (const auto& c : cases) {
    if (state.cells.count(c.keyId) != 0) {
      cell(c.keyId).stage = c.stage;
      cell(c.keyId).cropId = c.cropId;
    }
    // state is shared across cases but never changes, since every harvest here is refused.
    const GameState before = state;
    EXPECT_FALSE(harvestAt(c.keyId, now)) << c.name;
    EXPECT_EQ(state, before) << c.name;
    EXPECT_EQ(animations.recentHarvests.at(c.keyId), now) << c.name;
    EXPECT_EQ(animations.harvestFruits.contains(c.keyId), c.fruitEffect) << c.name;
  }
}

TEST_F(HarvestRules, RemovingAPestKeepsTheGrowth) {
  cell("KeyC").stage = Stage::Sprout;
  cell("KeyC").hitCount = 10;
  cell("KeyC").cropId = "frog";
  cell("KeyC").hasPest = true;
  cell("KeyC").pestSince = now - 1000;
  auto next = removePest(state, "KeyC", now, animations);
  ASSERT_TRUE(next);
  const Cell& plot = next->cells.find("KeyC")->second;
  EXPECT_FALSE(plot.hasPest || plot.pestSince);
  EXPECT_EQ(plot.stage, Stage::Sprout);
  EXPECT_EQ(plot.hitCount, 10);
  EXPECT_EQ(plot.cropId, "frog");
  EXPECT_EQ(next->totalPestsRemoved, 1);
  EXPECT_EQ(next->dailyStats.back().pestsRemoved, 1);
  EXPECT_EQ(animations.recentPestRemovals.at("KeyC"), now);
}

TEST_F(HarvestRules, RemovingAPestThatIsNotThereChangesNothingButItsEffect) {
  for (const char* keyId : {"KeyV", "NoSuchKey"}) {
    EXPECT_FALSE(removePest(state, keyId, now, animations)) << keyId;
    // The removal effect time is stamped even when nothing was removed.
    EXPECT_EQ(animations.recentPestRemovals.at(keyId), now);
  }
}

TEST_F(HarvestRules, APestBlocksGrowthUntilItIsRemoved) {
  cell("KeyB").stage = Stage::Watering;
  cell("KeyB").hitCount = 11;
  cell("KeyB").hasPest = true;
  // The empty script fails the test if any press draws a number. Neither the blocked presses nor
  // the later step from watering to sprout draws one.
  ScriptedRandom random;
  RecentPressTimes recent;
  // Twenty presses 300 ms apart never put 30 into the five-second window, so no lock hides the
  // result.
  for (int i = 0; i < 20; ++i, now += 300) {
    state = applyKeyPress(std::move(state), "KeyB", now, random.source(), animations, recent);
  }
  EXPECT_EQ(cell("KeyB").stage, Stage::Watering);
  EXPECT_EQ(cell("KeyB").hitCount, 11);

  // With the pest gone, KeyB's 11 watering hits plus one make the 12 a sprout needs.
  state = std::move(*removePest(state, "KeyB", now, animations));
  state = applyKeyPress(std::move(state), "KeyB", now, random.source(), animations, recent);
  EXPECT_EQ(cell("KeyB").stage, Stage::Sprout);
}

TEST_F(HarvestRules, APestLandsOnTheDrawnGrowingPlotWithoutAPest) {
  // Growing plots in cells order: Num1 (watering), KeyQ (sprout, has a pest), KeyA (tree), Space (sprout).
  cell("Num1").stage = Stage::Watering;
  cell("KeyQ").stage = Stage::Sprout;
  cell("KeyQ").hasPest = true;
  cell("KeyA").stage = Stage::Tree;
  cell("Space").stage = Stage::Sprout;
  cell("KeyS").stage = Stage::Fruit;
  cell("KeyD").stage = Stage::Fallow;
  cell("KeyF").stage = Stage::Overworked;
  struct Case {
    double u;
    const char* keyId;
  };
  // With three candidates the index is u × 3 rounded down: 0.34 gives 1.02 (KeyA), 0.67 gives 2.01
  // (Space), and values near 1 stay on the last candidate. KeyQ is skipped for its pest, and the
  // fruit, fallow and overworked plots are never candidates.
  for (const auto& c : {Case{0.0, "Num1"}, Case{0.34, "KeyA"}, Case{0.67, "Space"}, Case{0.999999, "Space"}}) {
    ScriptedRandom random{c.u};
    const auto next = placePest(state, now, random.source());
    ASSERT_TRUE(next) << c.u;
    for (const auto& [keyId, plot] : next->cells) {
      const bool expectPest = keyId == c.keyId || keyId == "KeyQ";
      EXPECT_EQ(plot.hasPest, expectPest) << keyId << " at u = " << c.u;
    }
    EXPECT_EQ(next->cells.find(c.keyId)->second.pestSince, now);
  }
}

TEST_F(HarvestRules, NoPestLandsWithoutAGrowingPlot) {
  cell("KeyS").stage = Stage::Fruit;
  cell("KeyD").stage = Stage::Sprout;
  cell("KeyD").hasPest = true;
  ScriptedRandom random;
  EXPECT_FALSE(placePest(state, now, random.source()));
  // The only growing plot already has a pest, so there is no candidate and no draw is made.
  EXPECT_EQ(random.calls(), 0);
}

TEST_F(HarvestRules, AtMostEightPests) {
  // Eight pests, some on plots that are no longer growing, and a growing plot without one.
  const char* infested[] = {"Num1", "Num2", "Num3", "Num4", "KeyQ", "KeyW", "KeyE", "KeyR"};
  for (const char* keyId : infested) {
    cell(keyId).stage = Stage::Sprout;
    cell(keyId).hasPest = true;
  }
  cell("KeyR").stage = Stage::Fruit;
  cell("KeyE").stage = Stage::Overworked;
  cell("KeyZ").stage = Stage::Tree;
  ScriptedRandom random{0.5};
  // All eight pests count toward the cap whatever their plots' stages, so KeyZ gets none. The
  // refusal draws nothing, leaving the scripted 0.5 for the next call.
  EXPECT_FALSE(placePest(state, now, random.source()));

  state = std::move(*removePest(state, "Num3", now, animations));
  const auto next = placePest(state, now, random.source());
  ASSERT_TRUE(next);
  // Candidates in cells order: Num3, KeyZ; u = 0.5 picks KeyZ.
  EXPECT_TRUE(next->cells.find("KeyZ")->second.hasPest);
}

TEST(PestDelay, SpansThreeToFiveMinutes) {
  struct Case {
    double u;
    Millis delay;
  };
  // The delay is 180000 plus u × 120000, rounded down. So 0.5 gives 240000 and 0.999999 gives
  // 299999, keeping it under five minutes.
  for (const auto& c : {Case{0.0, 180000}, Case{0.5, 240000}, Case{0.999999, 299999}}) {
    ScriptedRandom random{c.u};
    EXPECT_EQ(pestDelay(random.source()), c.delay) << c.u;
  }
}

}  // namespace
}  // namespace growdeck
