#include "shell/store_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace growdeck {

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-";

std::string temporaryPrefix(const std::filesystem::path& file) {
  return file.filename().string() + std::string(kTemporarySuffix);
}

// Creates every missing folder of `folder` with mode 0700; existing folders keep their mode.
bool makeFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolders(folder.parent_path())) {
    return false;
  }
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view text) {
  const std::filesystem::path folder = file.parent_path();
  if (!makeFolders(folder)) return false;

  // One writer thread per process, so the process id makes the name unique.
  const std::filesystem::path temporary =
      folder / (temporaryPrefix(file) + std::to_string(::getpid()));
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename is only durable once the folder itself is on disk.
  return syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

std::string storeFileText(const nlohmann::json& store) {
  // Replacing bytes that are not UTF-8 keeps a stray string from stopping every later save.
  return store.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void removeStaleTemporaryFiles(const std::filesystem::path& file) {
  const std::string prefix = temporaryPrefix(file);
  std::error_code error;
  std::filesystem::directory_iterator entries(file.parent_path(), error);
  if (error) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string pidText = name.substr(prefix.size());
    if (pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // A live process (another instance) may be writing it right now.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

StoreWriter::StoreWriter(std::filesystem::path file)
    : file_(std::move(file)), thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StoreWriter::write(nlohmann::json snapshot) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(snapshot);
    ++handedOver_;
  }
  changed_.notify_all();
}

void StoreWriter::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = handedOver_;
  changed_.wait(lock, [&] { return finished_ >= target; });
}

void StoreWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return pending_.has_value() || stopping_; });
    if (!pending_) return;  // stopping, and everything handed over is written
    nlohmann::json snapshot = std::move(*pending_);
    pending_.reset();
    const std::uint64_t covers = handedOver_;
    lock.unlock();
    // A failed save is not reported; the next save tries again with the whole store.
    writeFileAtomically(file_, storeFileText(snapshot));
    lock.lock();
    finished_ = covers;
    changed_.notify_all();
  }
}

}  // namespace growdeck
