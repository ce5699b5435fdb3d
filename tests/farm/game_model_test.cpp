/*
 * Drives a whole GameModel through the fake ports: presses arrive through keys, time moves only
 * through timers, and the saved game arrives only when a test calls store.answer. The fixture
 * starts the model one hour into kJune11 and counts change notifications. Tests can then check
 * which operations notify, when saving starts, how presses made before the answer merge into it,
 * and what destruction stops. The random port returns uniform at each call, so setting it steers
 * the next draw.
 */
#include "farm/game_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_ports.h"
#include "farm_test_support.h"

namespace growdeck {
namespace {

class GameModelTest : public ::testing::Test {
 protected:
  GameModelTest() { start(); }

  void start() {
    model = std::make_unique<GameModel>(
        GameModel::Ports{timers.clock(), [this] { return uniform; }, timers, store, keys});
    model->setOnChange([this] { ++changes; });
  }

  const Cell& cell(const std::string& keyId) const { return model->gameState().cells.find(keyId)->second; }

  void pressQuickly(const std::string& keyId, int times) {
    for (int i = 0; i < times; ++i) {
      keys.press(keyId);
      timers.advanceBy(10);
    }
  }

  // timers, store and keys are declared before model, so they are built before it and destroyed
  // after it. The model's destructor can still cancel timers, unsubscribe and save into them.
  FakeTimers timers{kJune11 + 3600000};
  FakeStore store;
  FakeKeyPresses keys;
  double uniform = 0.5;
  std::unique_ptr<GameModel> model;
  int changes = 0;
};

TEST_F(GameModelTest, StartsOnANewGameWithItsTimersAndAsksForTheSavedOne) {
  EXPECT_TRUE(keys.subscribed());
  EXPECT_EQ(store.loadRequests(), 1u);
  EXPECT_FALSE(model->loaded());
  EXPECT_EQ(model->gameState().cells.size(), 62u);
  // The repeating timers are the one-second growth tick and the ten-second save timer, in the
  // order started. The one-shot timer is the first pest delay.
  EXPECT_EQ(timers.repeatingIntervals(), (std::vector<Millis>{1000, 10000}));
  EXPECT_EQ(timers.pendingOnceDelays(), std::vector<Millis>{240000});
}

TEST_F(GameModelTest, KeyPressesReachTheRecordAndTellObservers) {
  keys.press("KeyA");
  keys.press("KeyA");
  EXPECT_EQ(model->gameState().totalKeyPresses.at("KeyA"), 2);
  EXPECT_EQ(cell("KeyA").hitCount, 2);
  EXPECT_EQ(model->animations().recentHits.at("KeyA"), timers.now());
  EXPECT_EQ(changes, 2);
}

TEST_F(GameModelTest, OperationsThatChangeNothingKeepTheRecordAndTellNoOne) {
  const GameState before = model->gameState();
  model->harvest("KeyA");
  model->removePest("KeyA");
  EXPECT_EQ(model->animations().recentHarvests.at("KeyA"), kJune11 + 3600000);
  timers.advanceBy(5000);  // five ticks with nothing due
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(model->gameState(), before);
}

TEST_F(GameModelTest, HarvestingARipePlotReplacesTheRecord) {
  // Presses 200 ms apart never put 30 into the window, and 78 presses carry an empty plot to
  // fruit. A uniform of 0.5 picks some crop and is not a golden roll.
  for (int i = 0; i < 78; ++i) {
    keys.press("KeyH");
    timers.advanceBy(200);
  }
  ASSERT_EQ(cell("KeyH").stage, Stage::Fruit);
  const std::string crop = *cell("KeyH").cropId;
  const int before = changes;
  model->harvest("KeyH");
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(cell("KeyH").stage, Stage::Empty);
  EXPECT_EQ(model->gameState().harvestsByCrop.at(crop), 1);
  EXPECT_EQ(model->animations().harvestFruits.at("KeyH"), crop);
  EXPECT_EQ(model->animations().recentHarvests.at("KeyH"), timers.now());
}

TEST_F(GameModelTest, NothingIsSavedBeforeTheSavedGameHasBeenRead) {
  keys.press("KeyB");
  // The save timer fires six times here, at +10 s through +60 s, and writes nothing because the
  // model has not loaded.
  timers.advanceBy(60000);
  EXPECT_TRUE(store.saves.empty());

  store.answer(nullptr);
  EXPECT_TRUE(model->loaded());
  EXPECT_EQ(changes, 1);  // the press; an empty answer keeps the record
  // The next save falls at +70 s, after the answer. The following 20 s add the firings at +80 s
  // and +90 s, giving three saves.
  timers.advanceBy(10000);
  ASSERT_EQ(store.saves.size(), 1u);
  EXPECT_EQ(store.saves.back().totalKeyPresses.at("KeyB"), 1);
  timers.advanceBy(20000);
  EXPECT_EQ(store.saves.size(), 3u);
}

TEST_F(GameModelTest, PressesMadeWhileTheStoredGameIsReadAreCountedIntoIt) {
  keys.press("KeyC");
  timers.advanceBy(100);
  pressQuickly("KeyQ", 2);
  store.answer({{"totalHarvested", 5},
                {"totalKeyPresses", {{"KeyQ", 9}}},
                {"dailyStats", {{{"date", "2024-06-11"}, {"keyPresses", 40}}}},
                {"cells",
                 {{"KeyC", {{"stage", "empty"}}}, {"KeyQ", {{"stage", "watering"}, {"hitCount", 11}, {"cropId", "apple"}}}}}});
  EXPECT_TRUE(model->loaded());
  EXPECT_EQ(model->gameState().totalHarvested, 5);
  EXPECT_EQ(model->gameState().totalKeyPresses.at("KeyC"), 1);
  // The stored 9 plus the two KeyQ presses gives 11, and the stored day's 40 presses plus all
  // three presses give 43.
  EXPECT_EQ(model->gameState().totalKeyPresses.at("KeyQ"), 11);
  EXPECT_EQ(model->gameState().dailyStats, (std::vector<DailyStat>{{"2024-06-11", 43, 0, 0}}));
  EXPECT_EQ(cell("KeyC").hitCount, 1);
  // The stored plot grows on from where it was saved: the first press ripened it to a sprout.
  EXPECT_EQ(cell("KeyQ").stage, Stage::Sprout);
  // KeyQ's stored 11 watering hits plus the first replayed press reach the 12 a sprout needs, and
  // that step resets hitCount to 0. The second press makes it 1.
  EXPECT_EQ(cell("KeyQ").hitCount, 1);
  EXPECT_EQ(changes, 4);
  // Counted once: later presses are not counted twice, and the next save holds them.
  keys.press("KeyC");
  timers.advanceBy(10000);
  ASSERT_FALSE(store.saves.empty());
  EXPECT_EQ(store.saves.back().totalKeyPresses.at("KeyC"), 2);
}

TEST_F(GameModelTest, OnlyAnAnswerHoldingAGameReplacesTheRecord) {
  struct Case {
    nlohmann::json stored;
    bool replaces;
  };
  // The values expected not to replace are those that read as false in JSON. Any other value
  // replaces the record, even true, 1, an empty array or an empty object.
  const Case cases[] = {
      {nullptr, false},
      {false, false},
      {0, false},
      {0u, false},
      {0.0, false},
      {"", false},
      {true, true},
      {1, true},
      {"x", true},
      {nlohmann::json::array(), true},
      {nlohmann::json::object(), true},
  };
  for (const auto& c : cases) {
    // The old model is destroyed first. Then the store is replaced, dropping the old model's
    // unanswered load callback so that answer reaches only the new one.
    model.reset();
    store = FakeStore{};
    changes = 0;
    start();
    keys.press("KeyD");
    store.answer(c.stored);
    EXPECT_TRUE(model->loaded()) << c.stored.dump();
    // A value that is not a game object becomes a new game; the press is counted either way.
    EXPECT_EQ(model->gameState().totalKeyPresses.at("KeyD"), 1) << c.stored.dump();
    EXPECT_EQ(changes, c.replaces ? 2 : 1) << c.stored.dump();
  }
}

TEST_F(GameModelTest, DestructionStopsEverythingAndSavesOnceMoreWhenLoaded) {
  store.answer(nullptr);
  keys.press("KeyE");
  timers.advanceBy(3000);
  model.reset();
  EXPECT_FALSE(keys.subscribed());
  EXPECT_EQ(timers.pending(), 0u);
  ASSERT_EQ(store.saves.size(), 1u);
  EXPECT_EQ(store.saves.back().totalKeyPresses.at("KeyE"), 1);
}

TEST_F(GameModelTest, DestructionBeforeTheReadSavesNothing) {
  keys.press("KeyE");
  model.reset();
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(GameModelTest, AnAnswerArrivingAfterDestructionIsIgnored) {
  model.reset();
  // The store still holds the destroyed model's load callback, so this answer still invokes it;
  // the test requires that no save result.
  store.answer({{"totalHarvested", 5}});
  EXPECT_TRUE(store.saves.empty());
}

TEST_F(GameModelTest, AnOverworkedKeyUnlocksAtTheFirstTickAfterItsLock) {
  // Twenty-nine presses 10 ms apart leave KeyF a sprout with 12 hits: 5 presses water it, 12 more
  // make a sprout, and 12 count as hits. The 30th press, 290 ms after start, locks it.
  pressQuickly("KeyF", 29);
  EXPECT_EQ(cell("KeyF").stage, Stage::Sprout);
  keys.press("KeyF");
  const Millis lockedAt = timers.now();
  EXPECT_EQ(cell("KeyF").stage, Stage::Overworked);
  EXPECT_EQ(cell("KeyF").overworkedUntil, lockedAt + 20000);

  // The lock ends 20290 ms after start. The tick at +20000 is too early, so the tick at +21000 is
  // the one that restores the sprout and its 12 hits.
  timers.advanceTo(lockedAt + 19999);
  EXPECT_EQ(cell("KeyF").stage, Stage::Overworked);
  const int before = changes;
  timers.advanceTo(lockedAt + 21000);  // ticks fall on whole seconds from creation
  EXPECT_EQ(cell("KeyF").stage, Stage::Sprout);
  EXPECT_EQ(cell("KeyF").hitCount, 12);
  EXPECT_EQ(changes, before + 1);
}

TEST_F(GameModelTest, TheGrowthTickExpiresEffectsThatHaveRunOut) {
  const Millis start = timers.now();
  keys.press("KeyA");
  timers.advanceTo(start + 850);
  keys.press("KeyS");
  // The first tick, at start + 1000: KeyA's pulse ran out 800 ms ago, KeyS's is still running.
  timers.advanceTo(start + 1000);
  EXPECT_FALSE(model->animations().recentHits.contains("KeyA"));
  EXPECT_TRUE(model->animations().recentHits.contains("KeyS"));
  timers.advanceTo(start + 2000);
  EXPECT_TRUE(model->animations().recentHits.empty());
}

TEST_F(GameModelTest, ThePestTimerIsArmedAgainAfterEveryFiring) {
  // No growing plot yet: the first firing places nothing but arms a new delay.
  uniform = 0.0;
  // A uniform of 0 gives the shortest pest delay.
  timers.advanceBy(240000);
  EXPECT_EQ(timers.pendingOnceDelays(), std::vector<Millis>{180000});
  EXPECT_EQ(changes, 0);

  pressQuickly("KeyG", 5);
  EXPECT_EQ(cell("KeyG").stage, Stage::Watering);
  uniform = 0.25;
  // This second pest firing falls 420 s after start. KeyG is the only growing plot, so it gets the
  // pest, and uniform 0.25 makes the next delay 180000 + 0.25 × 120000 = 210000.
  timers.advanceTo(kJune11 + 3600000 + 240000 + 180000);
  EXPECT_TRUE(cell("KeyG").hasPest);
  EXPECT_EQ(cell("KeyG").pestSince, timers.now());
  EXPECT_EQ(timers.pendingOnceDelays(), std::vector<Millis>{210000});

  // The pest blocks the plot's growth until it is squashed.
  pressQuickly("KeyG", 3);
  EXPECT_EQ(cell("KeyG").hitCount, 0);
  model->removePest("KeyG");
  EXPECT_FALSE(cell("KeyG").hasPest);
  EXPECT_EQ(model->gameState().totalPestsRemoved, 1);
}

}  // namespace
}  // namespace growdeck
