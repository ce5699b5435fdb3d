#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

namespace growdeck {

// Creates every missing folder of `folder` with mode 0700; existing folders keep their mode.
// False (with errno set) when that failed or something other than a folder is in the way.
bool makePrivateFolders(const std::filesystem::path& folder);

// Replaces `file` by `text` so that a crash at any instant leaves either the old file or the
// new one: a temporary file in the same folder is written and synced, renamed over `file`,
// and the folder is synced. The temporary file has a name nobody can guess and is made anew
// (never through a link or an existing file). The folder is created (mode 0700) when
// missing; the file gets mode 0600. False when any step failed, with the system's reason in
// `error` when given; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::error_code* error = nullptr);

// The text of a store file: two-space indentation, members of every object in byte order,
// and a final newline.
std::string storeFileText(const nlohmann::json& store);

// Removes temporary files left next to `file` by processes that died in the middle of a write.
void removeStaleTemporaryFiles(const std::filesystem::path& file);

// The one thread that writes a store file. Snapshots are written in the order they were
// handed over; when several wait, only the newest is written, since each holds the whole
// store. Handing over never waits for the disk. How each write went is noted (see
// save_outcome.h); a failed one is not retried here: the next snapshot holds the whole store.
class StoreWriter {
 public:
  explicit StoreWriter(std::filesystem::path file);
  // Writes what is still pending, then stops the thread.
  ~StoreWriter();

  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  void write(nlohmann::json snapshot);
  // Returns once every snapshot handed over so far has been written (or its write failed).
  void flush();

 private:
  void run();

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<nlohmann::json> pending_;
  std::uint64_t handedOver_ = 0;
  std::uint64_t finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace growdeck
