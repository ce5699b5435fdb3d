#include "shell/store_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "shell/save_outcome.h"

namespace growdeck {

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-";

std::string temporaryPrefix(const std::filesystem::path& file) {
  return file.filename().string() + std::string(kTemporarySuffix);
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

// The process id (so that a later run can tell a dead writer's leftovers) and 64 random
// bits (so that nobody can plant a file or a link under the name beforehand).
std::string temporaryName(const std::filesystem::path& file) {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    random = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, "%d-%016llx", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(random));
  return temporaryPrefix(file) + suffix;
}

bool fail(std::error_code* error) {
  if (error) *error = std::error_code(errno ? errno : EIO, std::generic_category());
  return false;
}

}  // namespace

bool makePrivateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
  }
  if (folder.has_parent_path() && folder.parent_path() != folder && !makePrivateFolders(folder.parent_path())) {
    return false;
  }
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::error_code* error) {
  const std::filesystem::path folder = file.parent_path();
  errno = 0;
  if (!makePrivateFolders(folder)) return fail(error);

  const std::filesystem::path temporary = folder / temporaryName(file);
  // O_EXCL with O_NOFOLLOW: a file or a link already there under the name is an error.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail(error);
  bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    const int failedErrno = written ? errno : (writeErrno ? writeErrno : errno);
    ::unlink(temporary.c_str());
    errno = failedErrno;
    return fail(error);
  }
  // The rename is only durable once the folder itself is on disk.
  if (!syncFolder(folder.empty() ? std::filesystem::path(".") : folder)) return fail(error);
  return true;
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
    // <pid>-<random>; files of earlier versions end with the pid.
    std::string pidText = name.substr(prefix.size());
    pidText = pidText.substr(0, pidText.find('-'));
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // A live process (another instance) may be writing it right now.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

StoreWriter::StoreWriter(std::filesystem::path file) : file_(std::move(file)), thread_([this] { run(); }) {}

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
    std::error_code error;
    writeFileAtomically(file_, storeFileText(snapshot), &error);
    noteSaveOutcome(file_, error);
    lock.lock();
    finished_ = covers;
    changed_.notify_all();
  }
}

}  // namespace growdeck
