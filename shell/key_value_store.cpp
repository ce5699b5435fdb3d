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

#include "shell/json_text.h"
#include "shell/store_writer.h"

namespace growdeck {

namespace {

constexpr const char* kApplicationFolder = "com.quillmoss.growdeck";
constexpr const char* kStoreFileName = "store.json";

enum class ReadResult { Missing, Read, Unreadable };

ReadResult readFile(const std::filesystem::path& file, std::string& text) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return ReadResult::Unreadable;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ReadResult::Read;
}

bool pathExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::filesystem::path defaultStorePath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return std::filesystem::path(data.toStdString()) / kApplicationFolder / kStoreFileName;
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() = default;  // the writer writes what is pending before it stops

std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) {
  open();
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return *found;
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
  removeStaleTemporaryFiles(file_);
  std::string text;
  switch (readFile(file_, text)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Read:
      if (auto parsed = parseJsonText(text); parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
      }
      break;
    case ReadResult::Unreadable:
      break;
  }
  setAside();
}

void KeyValueStore::setAside() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string base = file_.filename().string() + ".corrupt-" + std::to_string(now);
  std::filesystem::path aside = file_.parent_path() / base;
  for (int n = 1; pathExists(aside); ++n) aside = file_.parent_path() / (base + "-" + std::to_string(n));

  // Only names go to standard error, never what the file holds.
  if (::rename(file_.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "growdeck: %s could not be read; moved it to %s and started a new game\n",
                 file_.c_str(), aside.c_str());
  } else {
    readOnly_ = true;
    std::fprintf(stderr,
                 "growdeck: %s could not be read nor moved aside; this run will not save over it\n",
                 file_.c_str());
  }
}

}  // namespace growdeck
