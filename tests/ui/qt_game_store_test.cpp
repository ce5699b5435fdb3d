#include "ui/qt_game_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "farm/crop_catalogue.h"
#include "farm/new_game.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"
#include "shell/save_outcome.h"
#include "shell/store_writer.h"
#include "file_size_limit.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

using nlohmann::json;
using testing::FileSizeLimit;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

// Runs queued calls until `answered` holds something, as the UI's event loop would.
void waitFor(const std::optional<json>& answered) {
  // The file is read on another thread; its answer is queued when the read is done.
  for (int round = 0; round < 500 && !answered; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ino_t inodeOf(const std::filesystem::path& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  return status.st_ino;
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

// Each save that writes replaces the file by a new one (written aside, then renamed over it),
// so the file's inode tells whether a save wrote.
ino_t storeInode(const TempFolder& temp) { return std::filesystem::exists(temp.storeFile()) ? inodeOf(temp.storeFile()) : 0; }

TEST(QtGameStore, AnUnchangedGameIsNotWrittenAgainUnlessTheLastSaveFailed) {
  TempFolder temp;
  auto store = makeGameStore();
  store->save(someGame(1));
  store->flush();
  const ino_t first = storeInode(temp);
  ASSERT_NE(first, 0u);
  store->save(someGame(1));
  store->flush();
  EXPECT_EQ(storeInode(temp), first) << "the same game was written again";

  store->save(someGame(2));
  store->flush();
  const ino_t second = storeInode(temp);
  EXPECT_NE(second, first) << "a changed game was not written";

  {
    FileSizeLimit full(16);
    store->save(someGame(3));
    store->flush();
  }
  ASSERT_TRUE(lastSaveFailed());
  EXPECT_EQ(storeInode(temp), second);
  // The disk takes it again: the same game, unchanged since the failed save, is written now.
  store->save(someGame(3));
  store->flush();
  EXPECT_FALSE(lastSaveFailed());
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", toJson(someGame(3))}}));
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

TEST(QtGameStore, GameStateOfTheWrongTypeIsSetAsideBeforeANewGameIsSaved) {
  const std::string wrong[] = {R"([1, 2])", R"("KeyQ")", "42", "true"};
  for (const auto& value : wrong) {
    TempFolder temp;
    const std::string text = R"({"gameState": )" + value + "}";
    writeText(temp.storeFile(), text);
    ::testing::internal::CaptureStderr();
    {
      auto store = makeGameStore();
      std::optional<json> answered;
      store->load([&](const json& stored) { answered = stored; });
      waitFor(answered);
      ASSERT_TRUE(answered.has_value()) << value;
      EXPECT_TRUE(answered->is_null()) << value;
      store->save(someGame(1));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(temp.storeFile().parent_path())) {
      if (entry.path().filename().string().starts_with("store.json.corrupt-")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u) << value;
    EXPECT_EQ(readText(aside[0]), text);
    EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", toJson(someGame(1))}})) << value;
    EXPECT_NE(said.find("not a game"), std::string::npos) << said;
    EXPECT_EQ(said.find("KeyQ"), std::string::npos) << said;
  }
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

// The largest game the rules can make: every plot with every field set, at the longest crop
// name and the largest counts, every crop harvested, golden too, and all the days kept.
GameState largestGame() {
  GameState state = createDefaultGameState();
  std::string longestCrop;
  for (const Crop& crop : cropCatalogue()) {
    if (crop.id.size() > longestCrop.size()) longestCrop = crop.id;
    state.harvestsByCrop[std::string(crop.id)] = kMaxSavedInteger;
    state.goldenHarvests[std::string(crop.id)] = kMaxSavedInteger;
  }
  for (auto& [key, cell] : state.cells) {
    cell.stage = Stage::Overworked;
    cell.hitCount = cell.preOverworkedHitCount = kMaxSavedInteger;
    cell.cropId = longestCrop;
    cell.isGolden = cell.hasPest = true;
    cell.fallowUntil = cell.overworkedUntil = cell.pestSince = kMaxSavedInteger;
    cell.harvestTimestamps.assign(3, kMaxSavedInteger);  // the third harvest in the window rests the plot
    cell.preOverworkedStage = Stage::Watering;
    state.totalKeyPresses[key] = kMaxSavedInteger;
  }
  state.totalHarvested = state.totalPestsRemoved = kMaxSavedInteger;
  for (std::size_t day = 0; day < kMaxDailyStatsKept; ++day) {
    state.dailyStats.push_back({"2026-12-" + std::to_string(10 + day), kMaxSavedInteger, kMaxSavedInteger,
                                kMaxSavedInteger});
  }
  return state;
}

TEST(QtGameStore, TheLargestGameIsFarWithinTheLimitOfAStoreFile) {
  const std::size_t size = storeFileText(json{{"gameState", toJson(largestGame())}}).size();
  std::printf("the largest game the rules can make is %zu bytes written out\n", size);
  EXPECT_LE(size * 4, kMaxStoreFileBytes);
}

}  // namespace
}  // namespace growdeck
