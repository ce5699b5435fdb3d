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

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t pad4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// One client's connection, and the part of its stream that has not yet gone on to the server
// because it ends inside a request.
struct Link {
  int client = -1;
  int server = -1;
  bool setUp = false;
  bool bigEndian = false;
  std::vector<std::uint8_t> pending;

  std::size_t read16(const std::uint8_t* at) const { return bigEndian ? at[0] << 8 | at[1] : at[1] << 8 | at[0]; }
  std::size_t read32(const std::uint8_t* at) const {
    return bigEndian ? read16(at) << 16 | read16(at + 2) : read16(at + 2) << 16 | read16(at);
  }
};

}  // namespace

RefusingXProxy::RefusingXProxy(const std::string& serverDisplay, const char* extension, int minorOpcode)
    : serverDisplay_(serverDisplay), minor_(minorOpcode) {
  Display* display = XOpenDisplay(serverDisplay.c_str());
  if (!display) return;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, extension, &major_, &event, &error)) major_ = -1;
  XCloseDisplay(display);
  if (major_ < 0 || pipe2(wakePipe_, O_CLOEXEC) != 0) return;
  // A display number nobody uses, not even a server that only has the file-system socket.
  for (int number = 100; number < 1000 && listenFd_ < 0; ++number) {
    if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) continue;
    if (access(socketPath(number).c_str(), F_OK) == 0) continue;
    listenFd_ = unixSocket(socketPath(number), true, true);
    if (listenFd_ >= 0) display_ = ":" + std::to_string(number);
  }
  if (listenFd_ >= 0) thread_ = std::thread([this] { run(); });
}

RefusingXProxy::~RefusingXProxy() {
  if (thread_.joinable()) {
    const char stop = 1;
    [[maybe_unused]] auto written = write(wakePipe_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {listenFd_, wakePipe_[0], wakePipe_[1]})
    if (fd >= 0) close(fd);
}

void RefusingXProxy::run() {
  const int serverNumber = std::stoi(serverDisplay_.substr(serverDisplay_.find(':') + 1));
  std::vector<Link> links;

  // Sends on every whole unit of the client's stream: first the connection setup, then
  // requests, each of which says its own length.
  const auto forwardRequests = [this](Link& link) {
    std::size_t used = 0;
    for (;;) {
      std::uint8_t* unit = link.pending.data() + used;
      const std::size_t left = link.pending.size() - used;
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
    if (!writeAll(link.server, link.pending.data(), used)) return false;
    link.pending.erase(link.pending.begin(), link.pending.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
  };

  for (;;) {
    std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Link& link : links) {
      fds.push_back({link.client, POLLIN, 0});
      fds.push_back({link.server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) break;

    std::vector<bool> broken(links.size(), false);
    for (std::size_t i = 0; i < links.size(); ++i) {
      Link& link = links[i];
      std::uint8_t buffer[65536];
      if (fds[2 + 2 * i].revents != 0) {
        const ssize_t n = read(link.client, buffer, sizeof buffer);
        if (n <= 0) {
          broken[i] = true;
        } else {
          link.pending.insert(link.pending.end(), buffer, buffer + n);
          broken[i] = !forwardRequests(link);
        }
      }
      if (!broken[i] && fds[3 + 2 * i].revents != 0) {
        const ssize_t n = read(link.server, buffer, sizeof buffer);
        broken[i] = n <= 0 || !writeAll(link.client, buffer, static_cast<std::size_t>(n));
      }
    }
    for (std::size_t i = links.size(); i-- > 0;) {
      if (!broken[i]) continue;
      close(links[i].client);
      close(links[i].server);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (fds[1].revents != 0) {
      const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client >= 0 ? connectToServer(serverNumber) : -1;
      if (server >= 0) {
        links.push_back(Link{client, server, false, false, {}});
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
