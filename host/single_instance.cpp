#include "host/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
  return {defaultStorePath().parent_path() / "instance.lock", runtime / (std::string(kApplicationId) + ".socket")};
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const Paths& paths, bool* runningCopyShown) {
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
    ::close(fd);
    if (error == EWOULDBLOCK) {
      const bool shown = askToShow(paths.socket);
      if (runningCopyShown) *runningCopyShown = shown;
      return nullptr;
    }
    std::cerr << "growdeck: cannot take the lock " << paths.lockFile.string() << ": " << std::strerror(error)
              << "; a second copy would not be stopped" << std::endl;
    return std::unique_ptr<SingleInstance>(new SingleInstance(-1, paths));
  }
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
