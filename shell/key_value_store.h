#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace growdeck {

class StoreWriter;

// store.json in the per-user data folder of the application ($XDG_DATA_HOME/
// com.quillmoss.growdeck/, ~/.local/share/... by default).
std::filesystem::path defaultStorePath();

// A JSON object kept in one file. The file is read when the store is first used; a missing
// file is an empty store. A file that exists but cannot be read as a JSON object is renamed
// aside (store.json.corrupt-<epoch ms>) before anything can replace it, with one line on
// standard error, and the store starts empty. Used from one thread; saving hands a snapshot
// to a writer thread and never waits for the disk.
class KeyValueStore {
 public:
  explicit KeyValueStore(std::filesystem::path file);
  // Waits until every save made so far is on disk.
  ~KeyValueStore();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  std::optional<nlohmann::json> get(const std::string& key);
  void set(const std::string& key, nlohmann::json value);
  // Writes the whole store to its file, in the background.
  void save();
  // Returns once every save made so far is on disk (or has failed).
  void flush();

  const std::filesystem::path& file() const { return file_; }

 private:
  void open();
  void setAside();

  std::filesystem::path file_;
  bool opened_ = false;
  // Set when an unreadable file could not be moved aside: saving would destroy it.
  bool readOnly_ = false;
  nlohmann::json values_ = nlohmann::json::object();
  std::unique_ptr<StoreWriter> writer_;
};

}  // namespace growdeck
