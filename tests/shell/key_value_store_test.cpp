#include "shell/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <thread>

#include "shell/json_text.h"
#include "shell/store_writer.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

using nlohmann::json;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::vector<std::filesystem::path> corruptFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), std::regex(R"(store\.json\.corrupt-\d{13}(-\d+)?)"))) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(KeyValueStore, MissingFileIsAnEmptyStoreAndNothingIsWrittenUntilSaved) {
  TempFolder temp;
  KeyValueStore store(temp.storeFile());
  EXPECT_FALSE(store.get("gameState").has_value());
  store.set("gameState", 1);
  EXPECT_EQ(store.get("gameState"), json(1));
  store.flush();
  EXPECT_FALSE(std::filesystem::exists(temp.storeFile()));
}

TEST(KeyValueStore, SavesTheWholeStoreInItsFileFormWithPrivateModes) {
  TempFolder temp;
  const mode_t previous = ::umask(0);  // the modes must not depend on a lenient umask
  {
    KeyValueStore store(defaultStorePath());
    EXPECT_EQ(store.file(), temp.storeFile());
    store.set("b", {{"z", 1}, {"a", json::array()}, {"m", json::object()}});
    store.set("a", 2.0);
    store.save();
  }
  ::umask(previous);
  EXPECT_EQ(readText(temp.storeFile()),
            "{\n  \"a\": 2.0,\n  \"b\": {\n    \"a\": [],\n    \"m\": {},\n    \"z\": 1\n  }\n}\n");
  EXPECT_EQ(modeOf(temp.storeFile()), 0600u);
  EXPECT_EQ(modeOf(temp.storeFile().parent_path()), 0700u);
  EXPECT_EQ(modeOf(temp.path() / "data"), 0700u);
}

TEST(KeyValueStore, OpensLazilyAndReadsWhatIsThere) {
  TempFolder temp;
  KeyValueStore store(temp.storeFile());
  writeText(temp.storeFile(), R"({"gameState": {"totalHarvested": 3}, "other": true})");
  EXPECT_EQ(store.get("gameState"), (json{{"totalHarvested", 3}}));
  store.set("gameState", 4);
  store.save();
  store.flush();
  // Keys the program does not use are kept.
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", 4}, {"other", true}}));
}

TEST(KeyValueStore, UnreadableFileIsSetAsideBeforeAnythingReplacesIt) {
  const std::vector<std::string> unreadable = {
      "{\"gameState\": {\"totalKeyPresses\": {\"KeyQ\": 4}", "[1, 2]", "", "\"KeyQ\"",
      std::string(100000, '['), "{\"KeyQ\": \"\xff\"}"};
  for (const auto& text : unreadable) {
    TempFolder temp;
    writeText(temp.storeFile(), text);
    ::testing::internal::CaptureStderr();
    {
      KeyValueStore store(temp.storeFile());
      EXPECT_FALSE(store.get("gameState").has_value());
      store.set("gameState", 1);
      store.save();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    auto aside = corruptFiles(temp.storeFile().parent_path());
    ASSERT_EQ(aside.size(), 1u) << text.substr(0, 40);
    EXPECT_EQ(readText(aside[0]), text);
    EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", 1}}));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(aside[0].filename().string()), std::string::npos) << said;
    EXPECT_EQ(said.find("KeyQ"), std::string::npos) << said;
  }
}

TEST(KeyValueStore, FolderInPlaceOfTheFileIsSetAsideToo) {
  TempFolder temp;
  std::filesystem::create_directories(temp.storeFile() / "inside");
  ::testing::internal::CaptureStderr();
  {
    KeyValueStore store(temp.storeFile());
    store.set("gameState", 1);
    store.save();
  }
  ::testing::internal::GetCapturedStderr();
  auto aside = corruptFiles(temp.storeFile().parent_path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(aside[0] / "inside"));
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", 1}}));
}

TEST(KeyValueStore, DestroyingTheStoreLeavesTheLastSaveOnDisk) {
  TempFolder temp;
  {
    KeyValueStore store(temp.storeFile());
    for (int i = 0; i <= 500; ++i) {
      store.set("count", i);
      store.save();
    }
  }
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"count", 500}}));
}

TEST(KeyValueStore, WritesReachTheFileInTheOrderMade) {
  TempFolder temp;
  KeyValueStore store(temp.storeFile());
  store.set("count", 0);
  store.save();
  store.flush();

  // A reader watches the file while saves pile up: the count it sees may skip values but
  // never goes back, and every read is a whole file.
  std::atomic<bool> done = false;
  int highest = 0;
  int reads = 0;
  bool torn = false;
  bool backwards = false;
  std::thread reader([&] {
    while (!done) {
      auto parsed = parseJsonText(readText(temp.storeFile()));
      if (!parsed) {
        torn = true;
        continue;
      }
      int count = parsed->at("count").get<int>();
      backwards = backwards || count < highest;
      highest = std::max(highest, count);
      ++reads;
    }
  });
  for (int i = 1; i <= 3000; ++i) {
    store.set("count", i);
    store.save();
    if (i % 300 == 0) store.flush();
  }
  store.flush();
  done = true;
  reader.join();
  EXPECT_FALSE(torn);
  EXPECT_FALSE(backwards);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"count", 3000}}));
}

TEST(KeyValueStore, TemporaryFilesOfDeadWritersAreRemoved) {
  TempFolder temp;
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const auto folder = temp.storeFile().parent_path();
  writeText(folder / ("store.json.tmp-" + std::to_string(child)), "{\"half");
  writeText(folder / ("store.json.tmp-" + std::to_string(::getppid())), "{\"busy");
  writeText(folder / "store.json.tmp-notes", "mine");

  KeyValueStore store(temp.storeFile());
  EXPECT_FALSE(store.get("gameState").has_value());
  EXPECT_FALSE(std::filesystem::exists(folder / ("store.json.tmp-" + std::to_string(child))));
  EXPECT_TRUE(std::filesystem::exists(folder / ("store.json.tmp-" + std::to_string(::getppid()))));
  EXPECT_TRUE(std::filesystem::exists(folder / "store.json.tmp-notes"));
}

TEST(KeyValueStore, FailedWriteLeavesTheOldFile) {
  TempFolder temp;
  const auto folder = temp.storeFile().parent_path();
  writeText(temp.storeFile(), "{\"old\": 1}");
  // A folder where the temporary file belongs makes the write fail, even for root.
  const auto blocker = folder / ("store.json.tmp-" + std::to_string(::getpid()));
  std::filesystem::create_directory(blocker);
  EXPECT_FALSE(writeFileAtomically(temp.storeFile(), "{\"new\": 2}"));
  EXPECT_EQ(readText(temp.storeFile()), "{\"old\": 1}");
  EXPECT_TRUE(std::filesystem::is_directory(blocker));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

}  // namespace
}  // namespace growdeck
