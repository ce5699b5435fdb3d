#include "shell/key_value_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include <QStandardPaths>
#include <QString>

#include "shell/application_id.h"
#include "shell/json_text.h"
#include "shell/save_outcome.h"
#include "shell/store_writer.h"

namespace growdeck {

namespace {

constexpr const char* kStoreFileName = "store.json";

enum class ReadResult { Missing, Read, Unreadable, NotRegular, TooLarge, NotPermitted };

ReadResult readOpenFile(int fd, std::string& text) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ReadResult::Unreadable;
  if (!S_ISREG(info.st_mode)) return ReadResult::NotRegular;
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxStoreFileBytes) return ReadResult::TooLarge;
  // The descriptor was opened without blocking; a regular file reads the same either way.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadResult::Unreadable;
    if (got == 0) return ReadResult::Read;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + static_cast<std::size_t>(got) > kMaxStoreFileBytes) return ReadResult::TooLarge;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

ReadResult readFile(const std::filesystem::path& file, std::string& text) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    if (errno == EACCES || errno == EPERM) return ReadResult::NotPermitted;
    return ReadResult::Unreadable;
  }
  const ReadResult result = readOpenFile(fd, text);
  ::close(fd);
  return result;
}

// A folder the user owns is made private; one that belongs to someone else (or is a link)
// is left alone, as changing it is not ours to do.
void makeFolderPrivate(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
    ::fchmod(fd, info.st_mode & 0700);
  }
  ::close(fd);
}

bool pathExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// What is wrong with a file that did not read as a store, in the words of the messages about it.
std::string_view problemOf(ReadResult result) {
  switch (result) {
    case ReadResult::NotRegular: return "is not a regular file";
    case ReadResult::TooLarge: return "is larger than a saved game can be";
    case ReadResult::NotPermitted: return "cannot be read: permission denied";
    default: return "could not be read";
  }
}

}  // namespace

StoreFileContents readStoreFile(const std::filesystem::path& file) {
  std::string text;
  const ReadResult result = readFile(file, text);
  if (result == ReadResult::Missing) return {nlohmann::json::object(), {}};
  if (result == ReadResult::Read) {
    if (auto parsed = parseJsonText(text); parsed && parsed->is_object()) return {std::move(*parsed), {}};
  }
  return {std::nullopt, std::string(problemOf(result))};
}

std::filesystem::path defaultStorePath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return std::filesystem::path(data.toStdString()) / kApplicationId / kStoreFileName;
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() = default;  // the writer writes what is pending before it stops

std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) {
  open();
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return *found;
}

std::optional<nlohmann::json> KeyValueStore::take(const std::string& key) {
  open();
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  std::optional<nlohmann::json> value(std::move(*found));
  values_.erase(key);
  return value;
}

void KeyValueStore::set(const std::string& key, nlohmann::json value) {
  open();
  values_[key] = std::move(value);
}

void KeyValueStore::save() {
  open();
  if (readOnly_) return;
  if (!writer_) writer_ = std::make_unique<StoreWriter>(file_);
  writer_->write(values_);
}

void KeyValueStore::flush() {
  if (writer_) writer_->flush();
}

void KeyValueStore::open() {
  if (opened_) return;
  opened_ = true;
  makeFolderPrivate(file_.parent_path());
  removeStaleTemporaryFiles(file_);
  std::string text;
  const ReadResult result = readFile(file_, text);
  switch (result) {
    case ReadResult::Missing: return;
    case ReadResult::Read:
      if (auto parsed = parseJsonText(text); parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
      }
      setAside(problemOf(ReadResult::Unreadable));
      return;
    case ReadResult::Unreadable:
    case ReadResult::NotRegular:
    case ReadResult::TooLarge: setAside(problemOf(result)); return;
    case ReadResult::NotPermitted:
      // The file may well be a good game that only needs its permissions put right.
      readOnly_ = true;
      noteSavingRefused();
      std::fprintf(stderr,
                   "growdeck: %s cannot be read: permission denied; it is left as it is and this run will not "
                   "save over it\n",
                   file_.c_str());
      return;
  }
}

void KeyValueStore::setAside(std::string_view what) {
  open();
  values_ = nlohmann::json::object();
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string base = file_.filename().string() + ".corrupt-" + std::to_string(now);
  std::filesystem::path aside = file_.parent_path() / base;
  for (int n = 1; pathExists(aside); ++n) aside = file_.parent_path() / (base + "-" + std::to_string(n));

  // Only names go to standard error, never what the file holds.
  const std::string whatText(what);
  if (::rename(file_.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "growdeck: %s %s; moved it to %s and started a new game\n", file_.c_str(), whatText.c_str(),
                 aside.c_str());
  } else {
    readOnly_ = true;
    noteSavingRefused();
    std::fprintf(stderr, "growdeck: %s %s and could not be moved aside; this run will not save over it\n",
                 file_.c_str(), whatText.c_str());
  }
}

}  // namespace growdeck
