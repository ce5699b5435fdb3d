#include "capture/evdev_devices.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>

namespace growdeck {

namespace {

constexpr std::size_t kLongBits = sizeof(unsigned long) * CHAR_BIT;

template <std::size_t N>
bool testBit(const std::array<unsigned long, N>& bits, unsigned bit) {
  return (bits[bit / kLongBits] >> (bit % kLongBits)) & 1UL;
}

constexpr std::array<unsigned, 26> kLetterKeys{KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                               KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                               KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

}  // namespace

bool hasLetterKeys(int fd) {
  std::array<unsigned long, EV_MAX / kLongBits + 1> eventTypes{};
  if (ioctl(fd, EVIOCGBIT(0, sizeof eventTypes), eventTypes.data()) < 0) return false;
  if (!testBit(eventTypes, EV_KEY)) return false;
  std::array<unsigned long, KEY_MAX / kLongBits + 1> keys{};
  if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) < 0) return false;
  for (unsigned key : kLetterKeys) {
    if (!testBit(keys, key)) return false;
  }
  return true;
}

bool isEventDeviceName(std::string_view name) {
  constexpr std::string_view prefix = "event";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int openKeyboard(const std::filesystem::path& device, const KeyboardProbe& probe) {
  const int fd = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (!probe(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool anyKeyboardReadable(const std::filesystem::path& folder, const KeyboardProbe& probe) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!isEventDeviceName(it->path().filename().native())) continue;
    const int fd = openKeyboard(it->path(), probe);
    if (fd >= 0) {
      close(fd);
      return true;
    }
  }
  return false;
}

}  // namespace growdeck
