/*
 * Checks writing the stats export to a file and reading figures from a saved game without changing
 * it. writeStatsExport picks JSON or CSV from the file name and returns nullopt on success, or a
 * message that names the path and the reason. On failure it leaves the earlier file as it was,
 * with no stray file beside it. savedGameFigures reads the store file and gives either figures or
 * a problem text. The FileSizeLimit helper lowers the process's file size limit so that a write
 * fails partway.
 */
#include "ui/stats_export_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "farm/new_game.h"
#include "farm/saved_game.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

GameState someGame() {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyJ"] = 41;
  state.totalHarvested = 3;
  state.harvestsByCrop["cat"] = 3;
  state.dailyStats = {{"2026-12-17", 41, 3, 0}};
  return state;
}

const KeyLabelTexts kLabels{{"KeyJ", "\u00C9"}};

// The names in a folder, to see that a failed export left no temporary file behind.
std::vector<std::string> namesIn(const fs::path& folder) {
  // Sorted so the comparisons below do not depend on the order in which the directory lists its
  // entries.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StatsExportFile, WritesTheFormatTheNameAsks) {
  TempFolder temp;
  const StatsExport figures = statsExport(someGame(), kLabels);
  // The extension chooses the format and is matched regardless of case, as .CSV shows.
  for (const char* name : {"farm.json", "farm.CSV"}) {
    const fs::path target = temp.path() / name;
    ASSERT_EQ(writeStatsExport(target.string(), figures), std::nullopt) << name;
    EXPECT_EQ(readText(target), exportText(figures, *exportFormatOf(name))) << name;
  }
}

TEST(StatsExportFile, ReplacesAnEarlierExportWhole) {
  TempFolder temp;
  const fs::path target = temp.path() / "farm.csv";
  // The earlier file is far longer than the export, so a write that did not truncate would leave
  // its tail behind.
  writeText(target, std::string(100000, 'x'));
  const StatsExport figures = statsExport(someGame(), kLabels);
  ASSERT_EQ(writeStatsExport(target.string(), figures), std::nullopt);
  EXPECT_EQ(readText(target), exportCsvText(figures));
  EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"farm.csv"}));
}

TEST(StatsExportFile, PlaceThatCannotTakeTheFileIsSaidAndNothingIsWritten) {
  TempFolder temp;
  fs::create_directories(temp.path() / "a folder.csv");
  writeText(temp.path() / "plain", "not a folder");
  struct Case {
    fs::path target;
    const char* reason;
  };
  // Denied even to root: nothing can be made in /proc.
  const Case cases[] = {
      {temp.path() / "a folder.csv", "it is a folder"},
      {temp.path() / "plain" / "farm.csv", "Not a directory"},
      {temp.path() / "missing" / "farm.csv", "No such file or directory"},
      {"/proc/growdeck-farm.json", ""},
      {temp.path() / "farm.txt", "should end in .csv or .json"},
  };
  const StatsExport figures = statsExport(someGame(), kLabels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const auto failed = writeStatsExport(c.target.string(), figures);
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->find(c.target.string()), std::string::npos) << *failed;
    // The /proc case has an empty reason, which any message contains, so only the path is checked
    // there.
    EXPECT_NE(failed->find(c.reason), std::string::npos) << *failed;
  }
  // None of the failed targets created a file, and the folder whose name ends in .csv stays empty.
  EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"a folder.csv", "plain"}));
  EXPECT_TRUE(fs::is_empty(temp.path() / "a folder.csv"));
  EXPECT_FALSE(fs::exists("/proc/growdeck-farm.json"));
}

// A disk that fills up mid-write, made by a file size limit: the write fails with "File too
// large" instead of a signal, as a full disk fails with "No space left on device".
class FileSizeLimit {
 public:
  // Saves the current limit and the SIGXFSZ handler, then ignores the signal; with the signal
  // ignored, a write past the limit fails with an error instead of ending the process. Only the
  // soft limit is lowered.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit and the handler that the constructor saved.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(StatsExportFile, WriteThatRunsOutOfRoomLeavesTheEarlierFileAsItWas) {
  TempFolder temp;
  const fs::path target = temp.path() / "farm.json";
  writeText(target, "the export of yesterday");
  std::optional<std::string> failed;
  {
    // The limit is lifted at the end of this block, before the file is read back.
    FileSizeLimit limit(1024);
    failed = writeStatsExport(target.string(), statsExport(someGame(), kLabels));
  }
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->find("could not write " + target.string()), std::string::npos) << *failed;
  EXPECT_EQ(readText(target), "the export of yesterday");
  EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"farm.json"}));
}

TEST(StatsExportFile, SavedGameIsReadWithoutTouchingTheStore) {
  TempFolder temp;
  const std::string stored = nlohmann::json{{"gameState", toJson(someGame())}}.dump(2);
  writeText(temp.storeFile(), stored);
  const SavedGameFigures saved = savedGameFigures(temp.storeFile(), kLabels);
  ASSERT_TRUE(saved.figures.has_value()) << saved.problem;
  EXPECT_EQ(*saved.figures, statsExport(someGame(), kLabels));
  EXPECT_EQ(readText(temp.storeFile()), stored);
  EXPECT_EQ(namesIn(temp.storeFile().parent_path()), (std::vector<std::string>{"store.json"}));
}

TEST(StatsExportFile, NoSavedGameIsANewFarm) {
  TempFolder temp;
  for (const char* stored : {"", R"({"other": 1})", R"({"gameState": null})"}) {
    SCOPED_TRACE(stored);
    // An empty text means nothing is written, so the first pass, in a fresh folder, reads a store
    // that does not exist.
    if (*stored) writeText(temp.storeFile(), stored);
    const SavedGameFigures saved = savedGameFigures(temp.storeFile(), kLabels);
    ASSERT_TRUE(saved.figures.has_value()) << saved.problem;
    EXPECT_EQ(*saved.figures, statsExport(createDefaultGameState(), kLabels));
  }
}

TEST(StatsExportFile, StoreThatHoldsNoGameIsSaidAndLeftWhereItIs) {
  TempFolder temp;
  struct Case {
    const char* text;
    const char* problem;
  };
  for (const Case& c : {Case{"{\"gameState\": {", "could not be read"}, Case{"[1, 2]", "could not be read"},
                        Case{R"({"gameState": [1]})", "holds a gameState that is not a game"}}) {
    SCOPED_TRACE(c.text);
    writeText(temp.storeFile(), c.text);
    const SavedGameFigures saved = savedGameFigures(temp.storeFile(), kLabels);
    EXPECT_FALSE(saved.figures.has_value());
    // The problem text is the store's path, one space, then the reason.
    EXPECT_EQ(saved.problem, temp.storeFile().string() + " " + c.problem);
    EXPECT_EQ(readText(temp.storeFile()), c.text);
    EXPECT_EQ(namesIn(temp.storeFile().parent_path()), (std::vector<std::string>{"store.json"}));
  }
}

}  // namespace
}  // namespace growdeck
