#include "host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include <QLocalSocket>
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

// Lines of "name=value"; a value is what follows the first "=".
std::string lockValue(const std::string& text, const std::string& name) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, name.size() + 1, name + "=") == 0) return text.substr(at + name.size() + 1, end - at - name.size() - 1);
    at = end + 1;
  }
  return {};
}

// Only what a display name holds: the file is ours, but it is printed to a terminal.
std::string printable(std::string text) {
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return text;
}

void writeWhereThisRuns(int fd, const SingleInstance::Paths& paths) {
  const std::string text = "display=" + printable(paths.display) + "\nsocket=" + printable(paths.socket.string()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) return;
  std::cerr << "growdeck: cannot write " << paths.lockFile.string() << ": " << std::strerror(errno) << std::endl;
}

std::string readLockText(int fd) {
  std::string text(kLockTextLimit, '\0');
  const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return text;
}

bool askToShow(const std::filesystem::path& socket) {
  QLocalSocket connection;
  connection.connectToServer(QString::fromStdString(socket.string()));
  if (!connection.waitForConnected(kAskTimeoutMs)) return false;
  connection.write(kShowRequest);
  const bool written = connection.waitForBytesWritten(kAskTimeoutMs) || connection.bytesToWrite() == 0;
  connection.disconnectFromServer();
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
    fd = ::open(paths.lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    std::cerr << "growdeck: cannot take the lock " << paths.lockFile.string() << ": " << std::strerror(errno)
              << "; a second copy would not be stopped" << std::endl;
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
      found.elsewhere = !socket.empty() && socket != paths.socket.string();
      found.shown = !found.elsewhere && askToShow(paths.socket);
      if (running) *running = found;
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
  server_.close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::listen(std::function<void()> onShow) {
  // Without the lock, the socket may belong to the copy that holds it.
  if (lockFd_ < 0) return;
  const QString name = QString::fromStdString(paths_.socket.string());
  // Holding the lock, any socket there was left by a copy that died.
  QLocalServer::removeServer(name);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name)) return;
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this, onShow = std::move(onShow)] {
    while (QLocalSocket* connection = server_.nextPendingConnection()) {
      QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
      QObject::connect(connection, &QLocalSocket::readyRead, connection, [connection, onShow] {
        // Only one request exists; anything else a client writes is ignored.
        while (connection->canReadLine()) {
          if (connection->readLine() == kShowRequest) onShow();
        }
      });
    }
  });
}

}  // namespace growdeck
