#include "ui/qt_game_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

#include "farm/saved_game.h"
#include "farm/new_game.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

using nlohmann::json;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

// Runs queued calls until `answered` holds something, as the UI's event loop would.
void waitFor(const std::optional<json>& answered) {
  for (int round = 0; round < 100 && !answered; ++round) QCoreApplication::processEvents();
}

GameState someGame(std::int64_t presses) {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyJ"] = presses;
  state.cells["KeyJ"].hitCount = 3;
  return state;
}

TEST(QtGameStore, AnswersLaterWithNullWhenNothingIsStored) {
  TempFolder temp;
  auto store = makeGameStore();
  std::optional<json> answered;
  store->load([&](const json& stored) { answered = stored; });
  EXPECT_FALSE(answered.has_value()) << "answered from inside load()";
  waitFor(answered);
  ASSERT_TRUE(answered.has_value());
  EXPECT_TRUE(answered->is_null());
}

TEST(QtGameStore, FinalSaveIsOnDiskOnceTheStoreIsDestroyed) {
  TempFolder temp;
  {
    auto store = makeGameStore();
    store->save(someGame(1));
    store->save(someGame(2));
  }
  const json file = json::parse(readText(temp.storeFile()));
  EXPECT_EQ(file, (json{{"gameState", toJson(someGame(2))}}));

  auto again = makeGameStore();
  std::optional<json> answered;
  again->load([&](const json& stored) { answered = stored; });
  waitFor(answered);
  ASSERT_TRUE(answered.has_value());
  // Cells come back in the order of the file, which is byte order, not layout order.
  EXPECT_EQ(toJson(migrateGameState(*answered)), toJson(someGame(2)));
}

TEST(QtGameStore, AnswersWithTheStoredValueAsItIs) {
  TempFolder temp;
  writeText(temp.storeFile(), R"({"gameState": {"harvestsByFruit": {"apple": 2}}})");
  auto store = makeGameStore();
  std::optional<json> answered;
  store->load([&](const json& stored) { answered = stored; });
  waitFor(answered);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(*answered, (json{{"harvestsByFruit", {{"apple", 2}}}}));
}

TEST(QtGameStore, AnswerStillQueuedWhenTheStoreGoesIsDropped) {
  TempFolder temp;
  bool answered = false;
  {
    auto store = makeGameStore();
    store->load([&](const json&) { answered = true; });
  }
  for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace growdeck
