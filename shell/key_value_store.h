#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace growdeck {

class StoreWriter;

// Five times the largest store the program can write, small enough that a file at the limit
// costs little. The game record is bounded whatever the years of play: 62 plots with at most
// three harvest times each, 100 crops, 28 days, counts of at most 16 digits; with every field
// set and every count at its top it is 53 KB written out (a played game is about 28 KB).
// Parsed, a file of small values takes some 25 times its size, held about twice while the
// game runs, so one at this limit costs some 30 MB; the room left is for members a newer
// version may add.
inline constexpr std::size_t kMaxStoreFileBytes = 256 * 1024;

// store.json in the per-user data folder of the application ($XDG_DATA_HOME/
// com.quillmoss.growdeck/, ~/.local/share/... by default).
std::filesystem::path defaultStorePath();

// A JSON object kept in one file. The file is read when the store is first used; a missing
// file is an empty store. A file that exists but cannot be read as a JSON object (or is not
// a regular file, or is larger than kMaxStoreFileBytes) is renamed aside
// (store.json.corrupt-<epoch ms>) before anything can replace it, with one line on standard
// error, and the store starts empty. A file the user may not read is left where it is, said
// so, and never saved over during this run. The store's folder is made private (0700) when
// it belongs to the user. Used from one thread; saving hands a snapshot to a writer thread
// and never waits for the disk.
// What a store file holds, read the way a program beside the running one may read it: nothing
// is moved aside, made private or written. A missing file holds an empty object; a file that
// cannot be read as a JSON object gives no values and what is wrong with it, worded as the
// store says it ("could not be read", "is not a regular file", ...).
struct StoreFileContents {
  std::optional<nlohmann::json> values;
  std::string problem;
};
StoreFileContents readStoreFile(const std::filesystem::path& file);

class KeyValueStore {
 public:
  explicit KeyValueStore(std::filesystem::path file);
  // Waits until every save made so far is on disk.
  ~KeyValueStore();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  std::optional<nlohmann::json> get(const std::string& key);
  // The value, moved out of the store rather than copied: for a value that is set again
  // before the next save, so that a large one is not held twice.
  std::optional<nlohmann::json> take(const std::string& key);
  void set(const std::string& key, nlohmann::json value);
  // Writes the whole store to its file, in the background.
  void save();
  // Returns once every save made so far is on disk (or has failed).
  void flush();

  // Moves the file aside as unreadable, with one line on standard error naming `what` is
  // wrong with it, and empties the store: for a file that reads as JSON but holds nothing
  // this version can use.
  void setAside(std::string_view what);

  const std::filesystem::path& file() const { return file_; }

 private:
  void open();

  std::filesystem::path file_;
  bool opened_ = false;
  // Set when an unreadable file could not be moved aside: saving would destroy it.
  bool readOnly_ = false;
  nlohmann::json values_ = nlohmann::json::object();
  std::unique_ptr<StoreWriter> writer_;
};

}  // namespace growdeck
