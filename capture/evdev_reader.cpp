#include "capture/evdev_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "capture/key_repeat.h"
#include "capture/linux_key_table.h"

namespace growdeck {

namespace {

constexpr int kKeyDown = 1;
constexpr int kKeyRepeat = 2;

}  // namespace

std::optional<std::string_view> keyIdForInputEvent(const input_event& event) {
  if (event.type != EV_KEY) return std::nullopt;
  if (event.value != kKeyDown && event.value != kKeyRepeat) return std::nullopt;
  const auto id = keyIdForEvdevCode(event.code);
  if (!id || !pressCounts(*id, event.value == kKeyRepeat)) return std::nullopt;
  return id;
}

EvdevStream::Status EvdevStream::drain(int fd, const std::function<void(std::string_view)>& push) {
  std::array<std::byte, 64 * sizeof(input_event)> buffer;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n == 0) return Status::Gone;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::Open;
      return Status::Gone;
    }
    pending_.insert(pending_.end(), buffer.begin(), buffer.begin() + n);
    std::size_t offset = 0;
    for (; pending_.size() - offset >= sizeof(input_event); offset += sizeof(input_event)) {
      input_event event;
      std::memcpy(&event, pending_.data() + offset, sizeof event);
      if (auto id = keyIdForInputEvent(event)) push(*id);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

}  // namespace growdeck
