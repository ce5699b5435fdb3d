#include "refusing_x_proxy.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace growdeck::testing {
namespace {

// A local X server listens on a socket named after its display number, both in the abstract
// namespace and in the file system; clients try the abstract one first.
std::string socketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

int unixSocket(const std::string& path, bool abstract, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const auto* generic = reinterpret_cast<const sockaddr*>(&address);
  const bool ok = listening ? bind(fd, generic, length) == 0 && listen(fd, 8) == 0 : connect(fd, generic, length) == 0;
  if (ok) return fd;
  close(fd);
  return -1;
}

int connectToServer(int number) {
  const int fd = unixSocket(socketPath(number), true, false);
  return fd >= 0 ? fd : unixSocket(socketPath(number), false, false);
}

// Moves what the socket has to `into`; false once the socket is closed or broken.
bool readInto(int fd, std::vector<std::uint8_t>& into) {
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.insert(into.end(), buffer, buffer + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Sends as much of `from` as the socket takes now; false once the socket is broken.
bool writeFrom(int fd, std::vector<std::uint8_t>& from) {
  std::size_t sent = 0;
  while (sent < from.size()) {
    const ssize_t n = write(fd, from.data() + sent, from.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(sent));
  return true;
}

std::size_t pad4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// One client's connection. Both sockets are non-blocking and each direction has its own
// buffer, so neither side can stall the proxy by not reading. What the client sent goes on to
// the server only in whole requests.
struct Link {
  int client = -1;
  int server = -1;
  bool setUp = false;
  bool bigEndian = false;
  std::vector<std::uint8_t> fromClient;
  std::vector<std::uint8_t> toServer;
  bool answered = false;
  std::size_t lastSequence = 0;
  std::vector<std::uint8_t> fromServer;
  std::vector<std::uint8_t> toClient;

  std::size_t read16(const std::uint8_t* at) const { return bigEndian ? at[0] << 8 | at[1] : at[1] << 8 | at[0]; }
  std::size_t read32(const std::uint8_t* at) const {
    return bigEndian ? read16(at) << 16 | read16(at + 2) : read16(at + 2) << 16 | read16(at);
  }
};

}  // namespace

RefusingXProxy::RefusingXProxy(const std::string& serverDisplay, const char* extension, int minorOpcode)
    : serverDisplay_(serverDisplay), minor_(minorOpcode) {
  if (extension) {
    Display* display = XOpenDisplay(serverDisplay.c_str());
    if (!display) return;
    int event = 0;
    int error = 0;
    const bool offered = XQueryExtension(display, extension, &major_, &event, &error);
    XCloseDisplay(display);
    if (!offered) return;
  }
  if (pipe2(wakePipe_, O_CLOEXEC) != 0) return;
  // A display number nobody uses, not even a server that only has the file-system socket.
  for (int number = 100; number < 1000 && listenFd_ < 0; ++number) {
    if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) continue;
    if (access(socketPath(number).c_str(), F_OK) == 0) continue;
    listenFd_ = unixSocket(socketPath(number), true, true);
    if (listenFd_ >= 0) display_ = ":" + std::to_string(number);
  }
  if (listenFd_ >= 0) thread_ = std::thread([this] { run(); });
}

namespace {
constexpr char kStop = 1;
constexpr char kSendError = 2;
constexpr char kHoldBack = 3;
constexpr char kLetThrough = 4;
}  // namespace

RefusingXProxy::~RefusingXProxy() {
  if (thread_.joinable()) {
    [[maybe_unused]] auto written = write(wakePipe_[1], &kStop, 1);
    thread_.join();
  }
  for (int fd : {listenFd_, wakePipe_[0], wakePipe_[1]})
    if (fd >= 0) close(fd);
}

void RefusingXProxy::sendUnbiddenError() { [[maybe_unused]] auto written = write(wakePipe_[1], &kSendError, 1); }

void RefusingXProxy::holdBack(bool held) {
  [[maybe_unused]] auto written = write(wakePipe_[1], held ? &kHoldBack : &kLetThrough, 1);
}

void RefusingXProxy::run() {
  const int serverNumber = std::stoi(serverDisplay_.substr(serverDisplay_.find(':') + 1));
  std::vector<Link> links;

  // Passes on every whole unit of the client's stream: first the connection setup, then
  // requests, each of which gives its own length.
  const auto passRequests = [this](Link& link) {
    std::size_t used = 0;
    for (;;) {
      std::uint8_t* unit = link.fromClient.data() + used;
      const std::size_t left = link.fromClient.size() - used;
      std::size_t size = 0;
      if (!link.setUp) {
        if (left < 12) break;
        link.bigEndian = unit[0] == 'B';
        size = 12 + pad4(link.read16(unit + 6)) + pad4(link.read16(unit + 8));
      } else {
        if (left < 4) break;
        size = link.read16(unit + 2) * 4;
        // A length of zero means the BIG-REQUESTS form, whose length follows.
        if (size == 0) {
          if (left < 8) break;
          size = link.read32(unit + 4) * 4;
          if (size < 8) return false;
        }
      }
      if (left < size) break;
      if (link.setUp && unit[0] == major_ && unit[1] == minor_) {
        unit[1] = 0xFF;
        ++refused_;
      }
      link.setUp = true;
      used += size;
    }
    const auto end = link.fromClient.begin() + static_cast<std::ptrdiff_t>(used);
    link.toServer.insert(link.toServer.end(), link.fromClient.begin(), end);
    link.fromClient.erase(link.fromClient.begin(), end);
    return true;
  };

  // Passes on every whole message of the server's stream, minding the sequence numbers: first
  // the answer to the connection setup, then replies, errors and events.
  const auto passMessages = [](Link& link) {
    std::size_t used = 0;
    for (;;) {
      const std::uint8_t* unit = link.fromServer.data() + used;
      const std::size_t left = link.fromServer.size() - used;
      std::size_t size = 0;
      if (!link.answered) {
        if (left < 8) break;
        size = 8 + link.read16(unit + 6) * 4;
      } else {
        if (left < 32) break;
        const int type = unit[0] & 0x7F;
        // Replies and generic events carry more than 32 bytes; KeymapNotify has no sequence.
        size = 32 + (type == 1 || type == 35 ? link.read32(unit + 4) * 4 : 0);
        if (left >= size && type != 11) link.lastSequence = link.read16(unit + 2);
      }
      if (left < size) break;
      link.answered = true;
      used += size;
    }
    const auto end = link.fromServer.begin() + static_cast<std::ptrdiff_t>(used);
    link.toClient.insert(link.toClient.end(), link.fromServer.begin(), end);
    link.fromServer.erase(link.fromServer.begin(), end);
  };

  const auto sendError = [](Link& link) {
    if (!link.answered) return;
    std::uint8_t error[32] = {};
    error[1] = 2;  // BadValue
    error[2] = static_cast<std::uint8_t>(link.bigEndian ? link.lastSequence >> 8 : link.lastSequence);
    error[3] = static_cast<std::uint8_t>(link.bigEndian ? link.lastSequence : link.lastSequence >> 8);
    link.toClient.insert(link.toClient.end(), error, error + sizeof error);
  };

  bool heldBack = false;
  for (;;) {
    std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Link& link : links) {
      const bool toClient = !heldBack && !link.toClient.empty();
      fds.push_back({link.client, static_cast<short>(POLLIN | (toClient ? POLLOUT : 0)), 0});
      fds.push_back({link.server, static_cast<short>(POLLIN | (link.toServer.empty() ? 0 : POLLOUT)), 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) {
      char command = kStop;
      if (read(wakePipe_[0], &command, 1) != 1 || command == kStop) break;
      if (command == kSendError)
        for (Link& link : links) sendError(link);
      if (command == kHoldBack || command == kLetThrough) heldBack = command == kHoldBack;
    }

    for (std::size_t i = links.size(); i-- > 0;) {
      Link& link = links[i];
      bool ok = true;
      if (fds[2 + 2 * i].revents != 0) ok = readInto(link.client, link.fromClient) && passRequests(link);
      if (ok && fds[3 + 2 * i].revents != 0) {
        ok = readInto(link.server, link.fromServer);
        passMessages(link);
      }
      ok = ok && writeFrom(link.server, link.toServer) && (heldBack || writeFrom(link.client, link.toClient));
      if (ok) continue;
      close(link.client);
      close(link.server);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (fds[1].revents != 0) {
      const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      const int server = client >= 0 ? connectToServer(serverNumber) : -1;
      if (server >= 0) {
        fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
        Link& link = links.emplace_back();
        link.client = client;
        link.server = server;
      } else if (client >= 0) {
        close(client);
      }
    }
  }
  for (const Link& link : links) {
    close(link.client);
    close(link.server);
  }
}

}  // namespace growdeck::testing
