#include "capture/key_queue.h"

namespace growdeck {

void KeyQueue::push(std::string_view keyId) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ids_.push_back(keyId);
  }
  ready_.notify_one();
}

std::optional<std::string_view> KeyQueue::pop() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || !ids_.empty(); });
  if (ids_.empty()) return std::nullopt;
  auto id = ids_.front();
  ids_.pop_front();
  return id;
}

void KeyQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

}  // namespace growdeck
