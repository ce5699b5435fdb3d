#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
  // The consumer has finished with the id it took last.
  void handled();
  // Waits until every id pushed has been taken and handled and no new one has come for
  // `quiet`: ids the source has yet to read from its input follow the last one closely.
  // False if that did not happen before `timeout`.
  bool waitUntilHandled(std::chrono::milliseconds timeout, std::chrono::milliseconds quiet);
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string_view> ids_;
  std::condition_variable settled_;
  std::uint64_t pushed_ = 0;
  std::uint64_t handled_ = 0;
  bool closed_ = false;
};

}  // namespace growdeck
