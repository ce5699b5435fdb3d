#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

namespace growdeck {

// Unbounded first-in-first-out queue of key ids between the thread that watches the keyboard
// and the thread that hands ids on. Pushing never blocks on the consumer, so a slow UI can
// never hold up the keyboard watcher. Ids are views of the static key tables, so queueing one
// allocates nothing beyond the deque's own blocks.
class KeyQueue {
 public:
  void push(std::string_view keyId);
  // Waits for the next id; empty once the queue is closed and everything before was taken.
  std::optional<std::string_view> pop();
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string_view> ids_;
  bool closed_ = false;
};

}  // namespace growdeck
