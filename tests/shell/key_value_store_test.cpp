/*
 * Exercises KeyValueStore, a JSON key-value store held in memory and kept in one file, together
 * with writeFileAtomically and lastSaveFailed. Each test makes a fresh TempFolder and works
 * through get, set, save and flush. It then checks the file on disk, its modes, any copies set
 * aside as store.json.corrupt-…, and the single line written to standard error. The store reads
 * its file only on first access, writes it only on save, and has finished the last save once it is
 * destroyed. Tests call flush before reading the file so that pending saves have reached it.
 */
#include "shell/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <regex>
#include <thread>

#include "shell/json_text.h"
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

// Keeps only the permission bits, because the mask 07777 drops the file-type bits, so the result
// compares directly with 0600 or 0700. A failed stat is reported as a test failure, and the mode
// is then 0 because info is zero-initialised.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Collects the set-aside copies in folder. A name matches only as store.json.corrupt- followed by
// exactly 13 digits and, optionally, a dash and more digits; store.json.corrupt-0000000000001-2 is
// one example. The regex is rebuilt for every entry.
std::vector<std::filesystem::path> corruptFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), std::regex(R"(store\.json\.corrupt-\d{13}(-\d+)?)"))) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// A missing file reads as an empty store rather than an error. Neither set nor flush creates the
// file; only save writes.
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
    // Comparing store.file() with temp.storeFile() ties defaultStorePath() to the file this
    // TempFolder sets up.
    KeyValueStore store(defaultStorePath());
    EXPECT_EQ(store.file(), temp.storeFile());
    store.set("b", {{"z", 1}, {"a", json::array()}, {"m", json::object()}});
    store.set("a", 2.0);
    store.save();
  }
  ::umask(previous);
  // The expected text fixes the file form. Keys are sorted at every depth (a before b, then a, m,
  // z inside b), indentation is two spaces, 2.0 stays a floating-point number, and empty
  // containers are written as [] and {}. The text ends with a newline.
  EXPECT_EQ(readText(temp.storeFile()),
            "{\n  \"a\": 2.0,\n  \"b\": {\n    \"a\": [],\n    \"m\": {},\n    \"z\": 1\n  }\n}\n");
  // The store file is 0600, and both its folder and the data folder above it are 0700, even under
  // umask 0.
  EXPECT_EQ(modeOf(temp.storeFile()), 0600u);
  EXPECT_EQ(modeOf(temp.storeFile().parent_path()), 0700u);
  EXPECT_EQ(modeOf(temp.path() / "data"), 0700u);
}

TEST(KeyValueStore, OpensLazilyAndReadsWhatIsThere) {
  TempFolder temp;
  KeyValueStore store(temp.storeFile());
  // The file is written after the store is constructed, so the constructor must not read it;
  // reading happens on the first get.
  writeText(temp.storeFile(), R"({"gameState": {"totalHarvested": 3}, "other": true})");
  EXPECT_EQ(store.get("gameState"), (json{{"totalHarvested", 3}}));
  store.set("gameState", 4);
  store.save();
  store.flush();
  // Keys the program does not use are kept.
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", 4}, {"other", true}}));
}

TEST(KeyValueStore, UnreadableFileIsSetAsideBeforeAnythingReplacesIt) {
  // None of these texts can become a store: JSON cut off mid-object, a top-level array, an empty
  // file, a top-level string, 100000 nested brackets, and a string holding a byte that is not
  // valid UTF-8.
  const std::vector<std::string> unreadable = {"{\"gameState\": {\"totalKeyPresses\": {\"KeyQ\": 4}",
                                               "[1, 2]",
                                               "",
                                               "\"KeyQ\"",
                                               std::string(100000, '['),
                                               "{\"KeyQ\": \"\xff\"}"};
  for (const auto& text : unreadable) {
    // A fresh folder for each case means corruptFiles must find exactly the one copy made for this
    // text.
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
    // The copy keeps the original bytes unchanged, and the new file holds only what was set after
    // the failed read.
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
    // 501 saves in a row (0 through 500) with no flush. Destroying the store must still finish the
    // last one, so the file shows 500.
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
  // The plain variables written here are read by the main thread only after join, which orders
  // those reads after every write. A read that fails to parse counts as torn and is not used for
  // the count.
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
    // A flush every 300 saves mixes waits into the stream of saves, so the reader sees the file
    // both while writes are queued and once they have drained.
    if (i % 300 == 0) store.flush();
  }
  store.flush();
  done = true;
  reader.join();
  EXPECT_FALSE(torn);
  EXPECT_FALSE(backwards);
  // At least one whole read must happen, or the torn and backwards checks would prove nothing.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"count", 3000}}));
}

TEST(KeyValueStore, TemporaryFilesOfDeadWritersAreRemoved) {
  TempFolder temp;
  // The child exits at once and is reaped, so its pid names a process that is no longer running.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const auto folder = temp.storeFile().parent_path();
  // Names of this version (<pid>-<random>) and of earlier ones (<pid>).
  const std::string dead = std::to_string(child);
  // The parent of the test process is still alive, so temporary files carrying its pid must
  // survive.
  const std::string live = std::to_string(::getppid());
  for (const std::string& suffix : {dead, dead + "-0123456789abcdef", live, live + "-0123456789abcdef"}) {
    writeText(folder / ("store.json.tmp-" + suffix), "{\"half");
  }
  // A suffix that is not a pid is left alone.
  writeText(folder / "store.json.tmp-notes", "mine");

  // By the time the first get returns, only the two files named after the dead pid, with or
  // without the random part, have been removed.
  KeyValueStore store(temp.storeFile());
  EXPECT_FALSE(store.get("gameState").has_value());
  EXPECT_FALSE(std::filesystem::exists(folder / ("store.json.tmp-" + dead)));
  EXPECT_FALSE(std::filesystem::exists(folder / ("store.json.tmp-" + dead + "-0123456789abcdef")));
  EXPECT_TRUE(std::filesystem::exists(folder / ("store.json.tmp-" + live)));
  EXPECT_TRUE(std::filesystem::exists(folder / ("store.json.tmp-" + live + "-0123456789abcdef")));
  EXPECT_TRUE(std::filesystem::exists(folder / "store.json.tmp-notes"));
}

TEST(KeyValueStore, FailedWriteLeavesTheOldFileAndSaysWhy) {
  TempFolder temp;
  const auto folder = temp.storeFile().parent_path();
  writeText(temp.storeFile(), "{\"old\": 1}");
  std::error_code error;
  {
    // While full lives, a write beyond 4 bytes fails. The error must come back through the out
    // parameter as file_too_large, and the old text must stay as it was.
    FileSizeLimit full(4);
    EXPECT_FALSE(writeFileAtomically(temp.storeFile(), "{\"new\": 2}", &error));
  }
  EXPECT_EQ(error, std::errc::file_too_large) << error.message();
  EXPECT_EQ(readText(temp.storeFile()), "{\"old\": 1}");
  // The temporary file is gone too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(KeyValueStore, PlantedLinksWhereTemporaryFilesGoAreNeverFollowed) {
  TempFolder temp;
  const auto folder = temp.storeFile().parent_path();
  const auto outside = temp.path() / "outside.txt";
  writeText(outside, "not yours");
  std::filesystem::create_directories(folder);
  // Every name an earlier version would have used, and some a guess might try.
  const std::string pid = std::to_string(::getpid());
  for (const std::string& name :
       {"store.json.tmp-" + pid, "store.json.tmp-" + pid + "-0", "store.json.tmp-" + pid + "-0000000000000000"}) {
    std::filesystem::create_symlink(outside, folder / name);
  }
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(writeFileAtomically(temp.storeFile(), "{\"n\": " + std::to_string(i) + "}"));
  EXPECT_EQ(readText(outside), "not yours");
  EXPECT_EQ(readText(temp.storeFile()), "{\"n\": 19}");
  EXPECT_TRUE(std::filesystem::is_symlink(temp.storeFile()) == false);
}

TEST(KeyValueStore, WhatIsNotARegularFileOfSaneSizeIsRefusedAndSetAside) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* said;
  };
  // Each case puts something at the store path that the store must not read, and gives the phrase
  // expected on standard error. The store must then set it aside and save a fresh file in its
  // place.
  const Case cases[] = {
      {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a link to /dev/zero",
       [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
       "is not a regular file"},
      {"a file beyond the size limit",
       [](const std::filesystem::path& file) {
         writeText(file, "{}");
         // One byte more than kMaxStoreFileBytes. The file holds "{}" followed by the bytes
         // resize_file adds.
         std::filesystem::resize_file(file, kMaxStoreFileBytes + 1);
       },
       "is larger than a saved game can be"},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    std::filesystem::create_directories(temp.storeFile().parent_path());
    // The folder is created first because mkfifo and create_symlink do not make parent folders.
    c.make(temp.storeFile());
    ::testing::internal::CaptureStderr();
    {
      KeyValueStore store(temp.storeFile());
      EXPECT_FALSE(store.get("gameState").has_value()) << c.what;
      store.set("gameState", 1);
      store.save();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(corruptFiles(temp.storeFile().parent_path()).size(), 1u) << c.what;
    EXPECT_EQ(json::parse(readText(temp.storeFile())), (json{{"gameState", 1}})) << c.what;
  }
}

// Runs `check` in a child process as a user other than the owner of `folder` when the tests
// run as root (for whom permissions do not apply), and in the test's own process otherwise.
// The child's failures come back as its exit status.
int asOrdinaryUser(const std::filesystem::path& folder, const std::function<int()>& check) {
  // Someone other than root is already bound by permissions, so check runs in this process and its
  // value is the result.
  if (::geteuid() != 0) return check();
  constexpr uid_t kNobody = 65534;
  // lchown changes a link itself rather than its target. Results are ignored because a path the
  // child cannot reach only affects what check sees.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    [[maybe_unused]] int ignored = ::lchown(entry.path().c_str(), kNobody, kNobody);
  }
  [[maybe_unused]] int ignored = ::chown(folder.c_str(), kNobody, kNobody);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is dropped before the user because, once setuid has given up root, setgid would no
    // longer be allowed. 100 means the switch failed.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 101 means the child did not exit normally, for example because a signal killed it. An exit
  // status keeps only 8 bits, which is enough for check's flags.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(KeyValueStore, FileThatMayNotBeReadIsLeftInPlaceAndNeverSavedOver) {
  TempFolder temp;
  writeText(temp.storeFile(), "{\"gameState\": {\"totalHarvested\": 5}}");
  ::chmod(temp.storeFile().c_str(), 0);
  const auto said = temp.path() / "said.txt";
  const int failures = asOrdinaryUser(temp.path(), [&] {
    int failed = 0;
    // Standard error goes to a file because, under asOrdinaryUser, check may run in a child
    // process, and gtest's capture would not see its output.
    std::FILE* saidFile = std::freopen(said.c_str(), "w", stderr);
    {
      KeyValueStore store(temp.storeFile());
      // Bit 1 means a value was read through the denied file. Bit 2 means the save did not fail,
      // because the store must not write over a file it could not read.
      if (store.get("gameState").has_value()) failed |= 1;
      store.set("gameState", 1);
      store.save();
      store.flush();
    }
    if (!lastSaveFailed()) failed |= 2;
    if (saidFile) std::fflush(saidFile);
    return failed;
  });
  EXPECT_EQ(failures, 0);
  const std::string text = readText(said);
  EXPECT_NE(text.find("permission denied; it is left as it is"), std::string::npos) << text;
  // One line only. The file is then made readable again to confirm it kept its content and was not
  // set aside.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  ::chmod(temp.storeFile().c_str(), 0600);
  EXPECT_EQ(readText(temp.storeFile()), "{\"gameState\": {\"totalHarvested\": 5}}");
  EXPECT_TRUE(corruptFiles(temp.storeFile().parent_path()).empty());
}

TEST(KeyValueStore, DataFolderIsMadePrivateOnlyWhenItIsTheUsers) {
  TempFolder temp;
  const auto folder = temp.storeFile().parent_path();
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  {
    KeyValueStore store(temp.storeFile());
    store.get("gameState");
  }
  // Opening the store tightened a folder the test made 0755 to 0700 without any save.
  EXPECT_EQ(modeOf(folder), 0700u);

  // Someone else's folder (a shared one set up by an administrator) keeps its mode.
  if (::geteuid() == 0) {
    ::chmod(folder.c_str(), 0755);
    // This folder now belongs to kNobody, so the root process running the test is not its owner
    // and its 0755 must stay.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    {
      KeyValueStore store(temp.storeFile());
      store.get("gameState");
    }
    EXPECT_EQ(modeOf(folder), 0755u);
  }
}

TEST(KeyValueStore, FailingSavesAreReportedOnceAndTheRecoveryToo) {
  TempFolder temp;
  KeyValueStore store(temp.storeFile());
  // The store outgrows the limit; the line on standard error (captured in a file) does not.
  store.set("padding", std::string(4096, 'x'));
  ::testing::internal::CaptureStderr();
  {
    // The 4096-byte padding is already in memory, so every save under this 2048-byte limit fails.
    // The three failures still produce only one line.
    FileSizeLimit full(2048);
    for (int i = 0; i < 3; ++i) {
      store.set("count", i);
      store.save();
      store.flush();
      EXPECT_TRUE(lastSaveFailed());
    }
  }
  const std::string failing = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(failing.begin(), failing.end(), '\n'), 1) << failing;
  EXPECT_NE(failing.find("could not save the game to " + temp.storeFile().string() + ": File too large"),
            std::string::npos)
      << failing;
  // Since no save ever succeeded, no file exists.
  EXPECT_FALSE(std::filesystem::exists(temp.storeFile()));

  ::testing::internal::CaptureStderr();
  // Once the limit is lifted, a save with no new set writes what memory held, count 2. It also
  // prints the recovery line exactly once.
  store.save();
  store.flush();
  const std::string recovered = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(lastSaveFailed());
  EXPECT_EQ(recovered, "growdeck: saving the game to " + temp.storeFile().string() + " works again\n");
  // What was kept in memory meanwhile reaches the file.
  EXPECT_EQ(json::parse(readText(temp.storeFile())).at("count"), 2);
}

}  // namespace
}  // namespace growdeck
