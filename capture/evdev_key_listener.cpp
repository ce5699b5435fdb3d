#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "capture/evdev_devices.h"
#include "capture/evdev_key_listener.h"
#include "capture/evdev_reader.h"

namespace growdeck {

namespace {

struct OpenDevice {
  int fd;
  EvdevStream stream;
};

class EvdevWatcher {
 public:
  EvdevWatcher(std::filesystem::path folder, KeyboardProbe probe, KeySourceContext& context)
      : folder_(std::move(folder)), probe_(std::move(probe)), context_(context) {}

  ~EvdevWatcher() {
    for (auto& [name, device] : devices_) close(device.fd);
    if (inotify_ >= 0) close(inotify_);
  }

  void run() {
    // Watch before the first scan, so that a keyboard plugged in between is not missed.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0 || inotify_add_watch(inotify_, folder_.c_str(),
                                          IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
      context_.failed("cannot watch " + folder_.string() + " for keyboards");
      return;
    }
    scan();
    if (devices_.empty()) {
      context_.failed("no keyboard in " + folder_.string() + " can be opened for reading");
      return;
    }
    context_.listening();

    std::vector<pollfd> fds;
    std::vector<std::string> names;
    for (;;) {
      fds.assign({{context_.stopFd(), POLLIN, 0}, {inotify_, POLLIN, 0}});
      names.clear();
      for (const auto& [name, device] : devices_) {
        fds.push_back({device.fd, POLLIN, 0});
        names.push_back(name);
      }
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents != 0) readDevice(names[i - 2]);
      }
      if (fds[1].revents != 0) readFolderChanges();
    }
  }

 private:
  void scan() {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
      tryOpen(it->path().filename().string());
    }
  }

  void tryOpen(const std::string& name) {
    if (!isEventDeviceName(name) || devices_.contains(name)) return;
    const int fd = openKeyboard(folder_ / name, probe_);
    if (fd >= 0) devices_.emplace(name, OpenDevice{fd, {}});
  }

  void forget(const std::string& name) {
    auto it = devices_.find(name);
    if (it == devices_.end()) return;
    close(it->second.fd);
    devices_.erase(it);
  }

  void readDevice(const std::string& name) {
    auto it = devices_.find(name);
    if (it == devices_.end()) return;
    const auto status = it->second.stream.drain(it->second.fd, [this](std::string_view id) { context_.push(id); });
    if (status == EvdevStream::Status::Gone) forget(name);
  }

  // A new node may at first be readable only by root until udev has set its group or access
  // list, hence the attribute changes: each one is another chance to open it.
  void readFolderChanges() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
      const ssize_t n = read(inotify_, buffer.data(), buffer.size());
      if (n <= 0) return;
      for (ssize_t offset = 0; offset < n;) {
        inotify_event event;
        std::memcpy(&event, buffer.data() + offset, sizeof event);
        const std::string name = event.len > 0 ? std::string(buffer.data() + offset + sizeof event) : "";
        offset += static_cast<ssize_t>(sizeof event + event.len);
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
          scan();
        } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
          forget(name);
        } else if ((event.mask & (IN_CREATE | IN_ATTRIB | IN_MOVED_TO)) != 0) {
          tryOpen(name);
        }
      }
    }
  }

  std::filesystem::path folder_;
  KeyboardProbe probe_;
  KeySourceContext& context_;
  int inotify_ = -1;
  std::map<std::string, OpenDevice> devices_;
};

}  // namespace

std::unique_ptr<KeyListener> startEvdevKeyListener(EmitKeyPress emitKeyPress, std::filesystem::path folder,
                                                   KeyboardProbe probe) {
  return std::make_unique<KeyListener>([folder = std::move(folder), probe = std::move(probe)](
                                           KeySourceContext& context) { EvdevWatcher(folder, probe, context).run(); },
                                       std::move(emitKeyPress));
}

}  // namespace growdeck
