#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace growdeck::testing {

// Stand-ins for /dev/input: named pipes are the keyboards, anything else is not.
inline bool isFakeKeyboard(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

inline void plugKeyboard(const std::filesystem::path& node) { mkfifo(node.c_str(), 0600); }

// The write end of a fake keyboard, once the listener has it open (a pipe refuses a
// non-blocking writer while nobody reads); -1 if the listener never opened it.
inline int typeOn(const std::filesystem::path& node) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Waits until nobody reads the fake keyboard any more.
inline bool released(const std::filesystem::path& node) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace growdeck::testing
