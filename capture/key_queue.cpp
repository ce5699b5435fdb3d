#include "capture/key_queue.h"

#include <algorithm>

namespace growdeck {

void KeyQueue::push(std::string_view keyId) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ids_.push_back(keyId);
    ++pushed_;
  }
  ready_.notify_one();
  settled_.notify_all();
}

std::optional<std::string_view> KeyQueue::pop() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || !ids_.empty(); });
  if (ids_.empty()) return std::nullopt;
  auto id = ids_.front();
  ids_.pop_front();
  return id;
}

void KeyQueue::handled() {
  {
    std::lock_guard lock(mutex_);
    ++handled_;
  }
  settled_.notify_all();
}

bool KeyQueue::waitUntilHandled(std::chrono::milliseconds timeout, std::chrono::milliseconds quiet) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!settled_.wait_until(lock, deadline, [&] { return handled_ >= pushed_; })) return false;
    const std::uint64_t seen = pushed_;
    const auto quietEnd = std::min(deadline, std::chrono::steady_clock::now() + quiet);
    if (!settled_.wait_until(lock, quietEnd, [&] { return pushed_ != seen; })) return true;
  }
}

void KeyQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

}  // namespace growdeck
