#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// An opt-in report of how long a key press takes to reach the screen, read by the performance
// script (tools/perf/key_latency.py). With GROWDECK_REPORT_KEY_LATENCY set when the program
// starts, each press is stamped when the key listener reads it, and each is written on standard
// error once the first board repaint that shows it has been flushed:
//   growdeck: key to screen 9123 us
// Unset, nothing is stamped, kept or written. Header only, as the listener's library links no
// other of ours. The line says nothing about which key it was.

namespace growdeck {

// Matches presses to repaints. Presses travel in order from the listener to the game, so the
// oldest press read and not yet applied is the one the game applies next.
class KeyLatencyLog {
 public:
  using Clock = std::chrono::steady_clock;

  // The listener read a press (any thread).
  void pressRead(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    read_.push_back(at);
  }
  // The game applied the oldest press read (UI thread); the next board repaint shows it.
  void pressApplied() { moveOldest(true); }
  // The oldest press read never reaches the game (counting is paused).
  void pressDropped() { moveOldest(false); }
  // A board repaint was flushed: how long each press applied since the last one took.
  std::vector<Clock::duration> boardFlushed(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    std::vector<Clock::duration> took;
    took.reserve(applied_.size());
    for (Clock::time_point read : applied_) took.push_back(at - read);
    applied_.clear();
    return took;
  }

 private:
  void moveOldest(bool applied) {
    std::lock_guard lock(mutex_);
    if (read_.empty()) return;
    if (applied) applied_.push_back(read_.front());
    read_.pop_front();
  }

  std::mutex mutex_;
  std::deque<Clock::time_point> read_;
  std::vector<Clock::time_point> applied_;
};

namespace key_latency {

// Read once, at the first call.
inline bool enabled() {
  static const bool on = std::getenv("GROWDECK_REPORT_KEY_LATENCY") != nullptr;
  return on;
}

inline KeyLatencyLog& log() {
  static KeyLatencyLog theLog;
  return theLog;
}

inline void pressRead() {
  if (enabled()) log().pressRead(KeyLatencyLog::Clock::now());
}

inline void pressApplied() {
  if (enabled()) log().pressApplied();
}

inline void pressDropped() {
  if (enabled()) log().pressDropped();
}

inline void boardFlushed() {
  if (!enabled()) return;
  std::string lines;
  for (KeyLatencyLog::Clock::duration took : log().boardFlushed(KeyLatencyLog::Clock::now())) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    lines += "growdeck: key to screen " + std::to_string(us) + " us\n";
  }
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

}  // namespace key_latency
}  // namespace growdeck
