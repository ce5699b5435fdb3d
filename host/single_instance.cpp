/*
 * Keeps one running copy per lock file and lets a later start ask it to show its window. claim()
 * takes an exclusive flock on the lock file and writes the display and socket path into it; a
 * start that finds the lock held reads those lines and, when the socket path is its own, sends
 * "show\n" over that Unix socket. listen() must follow a claim that got the lock: it binds the
 * socket and, through Qt socket notifiers, accepts clients and calls onShow for each show line.
 */
#include "host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include <QSocketNotifier>
#include <QStandardPaths>

#include "shell/application_id.h"
#include "shell/key_value_store.h"
#include "shell/store_writer.h"

namespace growdeck {
namespace {

constexpr const char* kShowRequest = "show\n";
constexpr int kAskTimeoutMs = 2000;
// More than the lock file's two lines ever take.
constexpr std::size_t kLockTextLimit = 4096;
// More than a request line ever takes.
constexpr std::size_t kRequestLimit = 256;

// Lines of "name=value"; a value is what follows the first "=".
std::string lockValue(const std::string& text, const std::string& name) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the text's end. Example: in "display=:0\nsocket=s\n",
    // asking for "display" gives ":0"; matching the "=" keeps a line "displays=..." from counting.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, name.size() + 1, name + "=") == 0)
      return text.substr(at + name.size() + 1, end - at - name.size() - 1);
    at = end + 1;
  }
  return {};
}

// Only what a display name holds: the file is ours, but it is printed to a terminal.
std::string printable(std::string text) {
  // Dropping newlines also keeps each value on its own line of the lock file.
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return text;
}

void writeWhereThisRuns(int fd, const SingleInstance::Paths& paths) {
  const std::string text = "display=" + printable(paths.display) + "\nsocket=" + printable(paths.socket.string()) +
                           "\n";
  // Truncating first keeps a shorter text from leaving the old text's tail behind; a failure is
  // printed, but the lock stays held.
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) return;
  std::cerr << "growdeck: cannot write " << paths.lockFile.string() << ": " << std::strerror(errno) << std::endl;
}

std::string readLockText(int fd) {
  std::string text(kLockTextLimit, '\0');
  const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return text;
}

// The socket's address; false when the path does not fit in one.
bool socketAddress(const std::filesystem::path& socket, sockaddr_un* address) {
  const std::string path = socket.string();
  *address = {};
  address->sun_family = AF_UNIX;
  // sun_path needs room for the terminating zero byte, hence >=; an empty path is refused too.
  if (path.empty() || path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool askToShow(const std::filesystem::path& socket) {
  sockaddr_un address;
  if (!socketAddress(socket, &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A running copy that hangs must not hold this start for long.
  const timeval timeout{kAskTimeoutMs / 1000, (kAskTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const std::size_t length = std::strlen(kShowRequest);
  const bool written = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::send(fd, kShowRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
  ::close(fd);
  return written;
}

}  // namespace

SingleInstance::Paths SingleInstance::defaultPaths() {
  const std::filesystem::path runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') display = std::getenv("WAYLAND_DISPLAY");
  return {defaultStorePath().parent_path() / "instance.lock", runtime / (std::string(kApplicationId) + ".socket"),
          display ? display : ""};
}

std::string already_running_elsewhere(const std::string& display) {
  const std::string where = display.empty() ? "on a display it did not name" : "on display " + display;
  return "Growdeck is already running in another session, " + where + "; its window cannot be shown from here";
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const Paths& paths, RunningCopy* running) {
  int fd = -1;
  if (makePrivateFolders(paths.lockFile.parent_path())) {
    // O_NOFOLLOW makes the open fail when a symbolic link stands in the lock's place.
    fd = ::open(paths.lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    std::cerr << "growdeck: cannot take the lock " << paths.lockFile.string() << ": " << std::strerror(errno)
              << "; a second copy would not be stopped" << std::endl;
    // An instance without a lock lets the program run unguarded; listen() then does nothing.
    return std::unique_ptr<SingleInstance>(new SingleInstance(-1, paths));
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string where = readLockText(fd);
      ::close(fd);
      RunningCopy found;
      found.display = printable(lockValue(where, "display"));
      // A copy that wrote nothing (an older version) is asked as before.
      const std::string socket = lockValue(where, "socket");
      // A holder that wrote a different socket path is reported as elsewhere and not asked; one
      // that wrote none is asked at this start's own path.
      found.elsewhere = !socket.empty() && socket != paths.socket.string();
      found.shown = !found.elsewhere && askToShow(paths.socket);
      if (running) *running = found;
      // nullptr means another copy holds the lock; *running says where it runs and whether it was
      // asked to show.
      return nullptr;
    }
    ::close(fd);
    std::cerr << "growdeck: cannot take the lock " << paths.lockFile.string() << ": " << std::strerror(error)
              << "; a second copy would not be stopped" << std::endl;
    return std::unique_ptr<SingleInstance>(new SingleInstance(-1, paths));
  }
  writeWhereThisRuns(fd, paths);
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, paths));
}

SingleInstance::SingleInstance(int lockFd, Paths paths) : lockFd_(lockFd), paths_(std::move(paths)) {}

SingleInstance::~SingleInstance() {
  // Each notifier goes before its descriptor is closed.
  for (const auto& connection : connections_) {
    connection->notifier.reset();
    ::close(connection->fd);
  }
  serverNotifier_.reset();
  if (serverFd_ >= 0) {
    ::close(serverFd_);
    ::unlink(paths_.socket.c_str());
  }
  // Closing this descriptor gives up the lock for a later start.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::listen(std::function<void()> onShow) {
  // Without the lock, the socket may belong to the copy that holds it.
  if (lockFd_ < 0 || serverFd_ >= 0) return;
  sockaddr_un address;
  if (!socketAddress(paths_.socket, &address)) return;
  // Non-blocking, so acceptRequests() accepts until none is left instead of waiting.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Holding the lock, any socket there was left by a copy that died.
  ::unlink(paths_.socket.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(paths_.socket.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  serverFd_ = fd;
  onShow_ = std::move(onShow);
  serverNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(serverNotifier_.get(), &QSocketNotifier::activated, serverNotifier_.get(),
                   [this] { acceptRequests(); });
}

void SingleInstance::acceptRequests() {
  for (;;) {
    // One activation may cover several waiting clients; the loop ends when accept4 fails, as it
    // does once none is pending.
    const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, connection->notifier.get(),
                     [this, fd] { readRequest(fd); });
    connections_.push_back(std::move(connection));
  }
}

void SingleInstance::readRequest(int connectionFd) {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [connectionFd](const auto& connection) { return connection->fd == connectionFd; });
  if (it == connections_.end()) return;
  Connection& connection = **it;
  char buffer[kRequestLimit];
  ssize_t got = 0;
  while ((got = ::read(connection.fd, buffer, sizeof buffer)) > 0) {
    // Only one request exists; anything else a client writes is ignored, and a client that
    // writes without end is not kept.
    connection.received.append(buffer, static_cast<std::size_t>(got));
    std::size_t end = 0;
    while ((end = connection.received.find('\n')) != std::string::npos) {
      const bool show = connection.received.compare(0, end + 1, kShowRequest) == 0;
      connection.received.erase(0, end + 1);
      // Each whole line is judged alone: "show\nshow\n" calls onShow twice, and a line cut between
      // reads waits in received for its end.
      if (show && onShow_) onShow_();
    }
    if (connection.received.size() > kRequestLimit) break;
  }
  // A read of zero is the client closing; a read that would block or was interrupted, with at most
  // 256 bytes waiting, returns to wait for the next activation.
  if (got < 0 && (errno == EAGAIN || errno == EINTR) && connection.received.size() <= kRequestLimit) return;
  // The client is done (or gone): its notifier goes after this call, the descriptor at once.
  connection.notifier->setEnabled(false);
  // This call runs from the notifier's own signal, so the notifier is disabled now and left for
  // the event loop to delete.
  connection.notifier.release()->deleteLater();
  ::close(connection.fd);
  connections_.erase(it);
}

}  // namespace growdeck
