/*
 * Checks the pure growth rules one call at a time. applyKeyPress takes the state by value and
 * returns the next one, and tickTimers returns a new state only when some lock or rest has ended.
 * The fixture threads state, the time, the shared Animations and the per-key RecentPressTimes
 * window through each press. It also scripts the random source, so each test fixes how many draws
 * a press may make. The cases pin the stage thresholds, when crop and golden flag are drawn, which
 * stages block growth, the 30-press overwork lock in its five-second window, and how ticks end
 * locks and rest.
 */
#include "farm/growth_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "farm/new_game.h"
#include "farm_test_support.h"

namespace growdeck {
namespace {

// Presses 200 ms apart: 25 fit into the overwork window, never 30.
constexpr Millis kCalmGap = 200;

class GrowthRules : public ::testing::Test {
 protected:
  GrowthRules() : state(createDefaultGameState()) {}

  void press(const std::string& keyId) {
    // random.source() shares the ScriptedRandom's state, so draws across presses come off one
    // script and are counted together. Assigning to random replaces the script and the count.
    state = applyKeyPress(std::move(state), keyId, now, random.source(), animations, recent);
  }

  void pressCalmly(const std::string& keyId, int times) {
    for (int i = 0; i < times; ++i) {
      press(keyId);
      now += kCalmGap;
    }
  }

  Cell& cell(const std::string& keyId) { return state.cells.find(keyId)->second; }

  GameState state;
  Millis now = kJune11 + 3600000;
  ScriptedRandom random;
  Animations animations;
  RecentPressTimes recent;
};

TEST_F(GrowthRules, PressesGrowThePlotThroughTheThresholds) {
  struct Case {
    int presses;
    Stage stage;
    std::int64_t hitCount;
  };
  // From these cases: 5 presses water the plot, 12 more hits make a sprout, 23 more make a tree
  // and 38 more ripen it. Each step resets hitCount to 0, and a ripe plot counts no further hits.
  const Case cases[] = {
      {4, Stage::Empty, 4},   {5, Stage::Watering, 0}, {16, Stage::Watering, 11},
      {17, Stage::Sprout, 0}, {39, Stage::Sprout, 22}, {40, Stage::Tree, 0},
      {77, Stage::Tree, 37},  {78, Stage::Fruit, 0},   {90, Stage::Fruit, 0},
  };
  random = ScriptedRandom{0.0, 0.5};  // the crop draw (apple), then the golden roll (not golden)
  int pressed = 0;
  for (const auto& c : cases) {
    pressCalmly("KeyF", c.presses - pressed);
    pressed = c.presses;
    EXPECT_EQ(cell("KeyF").stage, c.stage) << c.presses << " presses";
    EXPECT_EQ(cell("KeyF").hitCount, c.hitCount) << c.presses << " presses";
  }
  EXPECT_EQ(cell("KeyF").cropId, "apple");
  EXPECT_FALSE(cell("KeyF").isGolden);
  // Only two draws in 90 presses: the crop when watered and the golden roll when ripened.
  EXPECT_EQ(random.calls(), 2);
  EXPECT_EQ(state.totalKeyPresses.at("KeyF"), 90);
  ASSERT_EQ(state.dailyStats.size(), 1u);
  EXPECT_EQ(state.dailyStats.back().keyPresses, 90);
}

TEST_F(GrowthRules, TheCropIsDrawnWhenThePlotIsFirstWatered) {
  random = ScriptedRandom{0.999999};
  pressCalmly("KeyJ", 4);
  EXPECT_EQ(random.calls(), 0);
  EXPECT_FALSE(cell("KeyJ").cropId);
  pressCalmly("KeyJ", 1);
  // A draw just under 1 picks rhino, while the first test's draw of 0 picks apple.
  EXPECT_EQ(cell("KeyJ").cropId, "rhino");
}

TEST_F(GrowthRules, TheGoldenFlagIsRolledOnRipening) {
  struct Case {
    double roll;
    bool golden;
  };
  // Rolls below 0.01 are golden; 0.01 itself is not, so the cutoff is strict.
  for (const auto& c : {Case{0.0, true}, Case{0.0099, true}, Case{0.01, false}, Case{0.7, false}}) {
    cell("KeyA").stage = Stage::Tree;
    // 37 tree hits plus this press make the 38 that ripen the plot. The one-value script allows
    // only the golden roll.
    cell("KeyA").hitCount = 37;
    cell("KeyA").cropId = "kiwi";
    random = ScriptedRandom{c.roll};
    pressCalmly("KeyA", 1);
    EXPECT_EQ(cell("KeyA").stage, Stage::Fruit);
    EXPECT_EQ(cell("KeyA").isGolden, c.golden) << "roll " << c.roll;
    EXPECT_EQ(cell("KeyA").cropId, "kiwi");
  }
}

TEST_F(GrowthRules, BlockedPressesAreOnlyCounted) {
  struct Case {
    const char* name;
    Stage stage;
    bool hasPest;
  };
  const Case cases[] = {
      {"ripe", Stage::Fruit, false},
      {"fallow", Stage::Fallow, false},
      {"overworked", Stage::Overworked, false},
      {"pest on a sprout", Stage::Sprout, true},
      {"pest on empty soil", Stage::Empty, true},
  };
  // animations, recent and now carry across cases. At 200 ms spacing the window still never holds
  // 30 presses, so no case locks.
  for (const auto& c : cases) {
    state = createDefaultGameState();
    cell("KeyS").stage = c.stage;
    cell("KeyS").hitCount = 3;
    cell("KeyS").hasPest = c.hasPest;
    const Cell before = cell("KeyS");
    pressCalmly("KeyS", 20);
    EXPECT_EQ(cell("KeyS"), before) << c.name;
    EXPECT_EQ(state.totalKeyPresses.at("KeyS"), 20) << c.name;
    EXPECT_EQ(animations.recentHits.at("KeyS"), now - kCalmGap) << c.name;
  }
}

TEST_F(GrowthRules, AKeyWithoutAPlotIsCountedButGrowsNothing) {
  state.cells.erase("KeyQ");
  const auto cellsBefore = state.cells;
  press("KeyQ");
  press("MysteryKey");
  EXPECT_EQ(state.cells, cellsBefore);
  EXPECT_EQ(state.totalKeyPresses.at("KeyQ"), 1);
  EXPECT_EQ(state.totalKeyPresses.at("MysteryKey"), 1);
  EXPECT_EQ(state.dailyStats.back().keyPresses, 2);
  EXPECT_EQ(animations.recentHits.at("KeyQ"), now);
  EXPECT_EQ(animations.recentHits.at("MysteryKey"), now);
  // Keys without a plot keep no press window, so they can never be overworked.
  EXPECT_TRUE(recent.empty());
}

TEST_F(GrowthRules, TotalKeyPressesKeepsFirstPressOrder) {
  for (const char* key : {"KeyZ", "KeyA", "Space", "KeyA", "Escape"}) pressCalmly(key, 1);
  std::vector<std::string> order;
  for (const auto& [key, count] : state.totalKeyPresses) order.push_back(key);
  // Iteration follows first press, not key order: KeyZ comes before KeyA, and the repeated KeyA
  // keeps its first place.
  EXPECT_EQ(order, (std::vector<std::string>{"KeyZ", "KeyA", "Space", "Escape"}));
  EXPECT_EQ(state.totalKeyPresses.at("KeyA"), 2);
}

TEST_F(GrowthRules, TheThirtiethPressWithinTheWindowOverworksThePlot) {
  cell("KeyE").stage = Stage::Tree;
  cell("KeyE").cropId = "pear";
  cell("KeyE").isGolden = true;
  for (int i = 0; i < 29; ++i) {
    press("KeyE");
    now += 100;
  }
  EXPECT_EQ(cell("KeyE").stage, Stage::Tree);
  EXPECT_EQ(cell("KeyE").hitCount, 29);

  press("KeyE");
  const Cell& locked = cell("KeyE");
  EXPECT_EQ(locked.stage, Stage::Overworked);
  EXPECT_EQ(locked.hitCount, 29);
  // The lock lasts 20 s from the locking press. Stage, hit count, crop and golden flag are kept so
  // that a tick can restore them.
  EXPECT_EQ(locked.overworkedUntil, now + 20000);
  EXPECT_EQ(locked.preOverworkedStage, Stage::Tree);
  EXPECT_EQ(locked.preOverworkedHitCount, 29);
  EXPECT_EQ(locked.cropId, "pear");
  EXPECT_TRUE(locked.isGolden);
  // The window is emptied on locking, so locking again takes a fresh 30 presses.
  EXPECT_TRUE(recent.at("KeyE").empty());
  EXPECT_EQ(state.totalKeyPresses.at("KeyE"), 30);
}

TEST_F(GrowthRules, APressExactlyAWindowLaterNoLongerCountsTheEarlierOne) {
  struct Case {
    Millis lastPressAfterFirst;
    bool overworked;
  };
  for (const auto& c : {Case{4999, true}, Case{5000, false}}) {
    state = createDefaultGameState();
    recent.clear();
    cell("KeyR").stage = Stage::Tree;
    const Millis first = now;
    press("KeyR");
    for (int i = 1; i < 29; ++i) {
      now = first + 100 * i;
      press("KeyR");
    }
    // Presses at 0 through 2800 ms plus this one make 30. At 4999 ms the first press still counts;
    // at exactly 5000 ms it has left the window.
    now = first + c.lastPressAfterFirst;
    press("KeyR");
    EXPECT_EQ(cell("KeyR").stage == Stage::Overworked, c.overworked) << c.lastPressAfterFirst;
    now += 60000;
  }
}

TEST_F(GrowthRules, RipeAndInfestedPlotsCanBeOverworked) {
  for (const bool ripe : {true, false}) {
    state = createDefaultGameState();
    recent.clear();
    cell("KeyD").stage = ripe ? Stage::Fruit : Stage::Watering;
    cell("KeyD").cropId = "cat";
    cell("KeyD").hasPest = !ripe;
    // Thirty presses 10 ms apart lock even a ripe plot or one held back by a pest, and the pest
    // stays through the lock.
    for (int i = 0; i < 30; ++i, now += 10) press("KeyD");
    EXPECT_EQ(cell("KeyD").stage, Stage::Overworked);
    EXPECT_EQ(cell("KeyD").preOverworkedStage, ripe ? Stage::Fruit : Stage::Watering);
    EXPECT_EQ(cell("KeyD").hasPest, !ripe);
    now += 60000;
  }
}

TEST_F(GrowthRules, ALockedOrRestingPlotIsNotOverworkedButItsWindowKeepsFilling) {
  for (const Stage stage : {Stage::Fallow, Stage::Overworked}) {
    state = createDefaultGameState();
    recent.clear();
    cell("KeyG").stage = stage;
    cell("KeyG").fallowUntil = now + 500;
    cell("KeyG").overworkedUntil = now + 500;
    cell("KeyG").preOverworkedStage = Stage::Sprout;
    const Cell before = cell("KeyG");
    // Forty presses in 800 ms neither change the cell nor move its end time, yet each is still
    // recorded in the press window.
    for (int i = 0; i < 40; ++i, now += 20) press("KeyG");
    EXPECT_EQ(cell("KeyG"), before);

    // The rest ends; with 30 presses still in the window the next press overworks at once.
    auto rested = tickTimers(state, now);
    ASSERT_TRUE(rested);
    state = std::move(*rested);
    press("KeyG");
    EXPECT_EQ(cell("KeyG").stage, Stage::Overworked) << stageName(stage);
    now += 60000;
  }
}

TEST_F(GrowthRules, TheWindowStaysSmallWhateverTheRate) {
  cell("KeyH").stage = Stage::Fallow;
  for (int i = 0; i < 10000; ++i, now += 1) press("KeyH");
  EXPECT_LE(recent.at("KeyH").size(), kOverworkPresses);
}

TEST_F(GrowthRules, TickRestoresAPlotWhenItsLockEnds) {
  struct Case {
    const char* name;
    std::optional<Stage> before;
    std::int64_t hitCount;
    std::optional<std::string> cropId;
    Stage after;
  };
  const Case cases[] = {
      {"tree", Stage::Tree, 20, "owl", Stage::Tree},
      {"ripe", Stage::Fruit, 0, "mango", Stage::Fruit},
      {"nothing remembered", std::nullopt, 4, std::nullopt, Stage::Empty},
  };
  for (const auto& c : cases) {
    state = createDefaultGameState();
    Cell& plot = cell("KeyK");
    plot.stage = Stage::Overworked;
    plot.hitCount = 7;
    plot.cropId = c.cropId;
    plot.hasPest = true;
    plot.overworkedUntil = now + 20000;
    plot.preOverworkedStage = c.before;
    plot.preOverworkedHitCount = c.hitCount;

    EXPECT_FALSE(tickTimers(state, now + 19999)) << c.name;
    const auto next = tickTimers(state, now + 20000);
    ASSERT_TRUE(next) << c.name;
    const Cell& restored = next->cells.find("KeyK")->second;
    EXPECT_EQ(restored.stage, c.after) << c.name;
    // The hit count comes back from preOverworkedHitCount, not the 7 stored while locked. With no
    // remembered stage the plot returns to Empty.
    EXPECT_EQ(restored.hitCount, c.hitCount) << c.name;
    EXPECT_EQ(restored.cropId, c.cropId) << c.name;
    EXPECT_TRUE(restored.hasPest) << c.name;
    EXPECT_FALSE(restored.overworkedUntil || restored.preOverworkedStage) << c.name;
    EXPECT_EQ(restored.preOverworkedHitCount, 0) << c.name;
  }
}

TEST_F(GrowthRules, TickEndsFallowAndClearsThePlot) {
  Cell& plot = cell("KeyL");
  plot.stage = Stage::Fallow;
  plot.fallowUntil = now;
  plot.harvestTimestamps = {now - 300000, now - 200000, now - 180000};
  plot.cropId = "bee";
  plot.isGolden = true;
  cell("KeyM").stage = Stage::Fallow;
  cell("KeyM").fallowUntil = now + 1;

  // KeyL's fallowUntil equals now, so it is due. KeyM's is 1 ms later, so the same tick leaves it
  // fallow.
  const auto next = tickTimers(state, now);
  ASSERT_TRUE(next);
  const Cell& rested = next->cells.find("KeyL")->second;
  EXPECT_EQ(rested.stage, Stage::Empty);
  EXPECT_EQ(rested.hitCount, 0);
  // Ending rest wipes the crop, golden flag and harvest history, whereas the end of an overwork
  // lock keeps the crop.
  EXPECT_FALSE(rested.fallowUntil || rested.cropId || rested.isGolden);
  EXPECT_TRUE(rested.harvestTimestamps.empty());
  EXPECT_EQ(next->cells.find("KeyM")->second.stage, Stage::Fallow);
}

TEST_F(GrowthRules, ATickWithNothingDueChangesNothing) {
  cell("KeyN").stage = Stage::Fallow;
  cell("KeyN").fallowUntil = now + 5;
  cell("KeyB").stage = Stage::Overworked;  // a lock without an end never ends
  cell("KeyV").stage = Stage::Sprout;
  cell("KeyV").overworkedUntil = now - 5;  // only an overworked plot is restored
  EXPECT_FALSE(tickTimers(state, now));
}

}  // namespace
}  // namespace growdeck
