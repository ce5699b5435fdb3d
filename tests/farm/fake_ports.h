/*
 * Test doubles for the model's ports, all run synchronously under the test's control. FakeTimers
 * keeps a clock that moves only when the test advances it, and it fires due callbacks in time
 * order. FakeStore queues load callbacks until the test answers them and keeps every saved state.
 * FakeKeyPresses holds one press handler, which the test drives with press.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "farm/model_ports.h"

namespace growdeck {

// Timers on a manual clock: advanceTo fires every timer that falls due, in time order,
// moving the clock to each timer's time before firing it.
class FakeTimers : public TimerService {
 public:
  explicit FakeTimers(Millis start) : now_(start) {}

  Millis now() const { return now_; }
  WallClock clock() const {
    // The returned clock reads this object's time on each call, so it must not outlive the
    // FakeTimers.
    return [this] { return now_; };
  }

  TimerId startRepeating(Millis intervalMs, std::function<void()> onTick) override {
    return add(intervalMs, true, std::move(onTick));
  }
  TimerId startOnce(Millis delayMs, std::function<void()> onFire) override {
    return add(delayMs, false, std::move(onFire));
  }
  void cancel(TimerId id) override { timers_.erase(id); }

  void advanceTo(Millis until) {
    while (true) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // Picks the earliest timer due no later than until. On a tie the strict comparison keeps
        // the lowest id, which is the timer started first.
        if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      }
      if (next == timers_.end()) break;
      now_ = next->second.due;
      // The callback is copied out before the timer is rescheduled or erased. Erasing destroys the
      // stored one, and the callback may itself start or cancel timers.
      auto fire = next->second.callback;
      if (next->second.repeating) {
        next->second.due += next->second.interval;
      } else {
        timers_.erase(next);
      }
      fire();
    }
    // Time ends at until even when no timer fell due, so advanceTo(5) always leaves now() at 5.
    now_ = until;
  }
  void advanceBy(Millis ms) { advanceTo(now_ + ms); }

  // Pending one-shot timers' delays, in the order they were started.
  std::vector<Millis> pendingOnceDelays() const {
    std::vector<Millis> delays;
    for (const auto& [id, timer] : timers_) {
      // For a one-shot timer, interval holds the delay it was started with, not the time still
      // left.
      if (!timer.repeating) delays.push_back(timer.interval);
    }
    return delays;
  }
  std::vector<Millis> repeatingIntervals() const {
    std::vector<Millis> intervals;
    for (const auto& [id, timer] : timers_) {
      if (timer.repeating) intervals.push_back(timer.interval);
    }
    return intervals;
  }
  std::size_t pending() const { return timers_.size(); }

 private:
  struct Timer {
    Millis interval;
    Millis due;
    bool repeating;
    std::function<void()> callback;
  };

  TimerId add(Millis interval, bool repeating, std::function<void()> callback) {
    const TimerId id = nextId_++;
    timers_.emplace(id, Timer{interval, now_ + interval, repeating, std::move(callback)});
    return id;
  }

  Millis now_;
  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;
};

// A store whose load answer the test gives by hand, and which keeps every save.
class FakeStore : public GameStore {
 public:
  void load(std::function<void(const nlohmann::json&)> answer) override { pending_.push_back(std::move(answer)); }
  void save(const GameState& state) override { saves.push_back(state); }

  std::size_t loadRequests() const { return pending_.size(); }
  // Callbacks are never removed, so each answer reaches every load request made so far, including
  // ones already answered.
  void answer(const nlohmann::json& stored) {
    for (const auto& callback : pending_) callback(stored);
  }

  std::vector<GameState> saves;

 private:
  std::vector<std::function<void(const nlohmann::json&)>> pending_;
};

class FakeKeyPresses : public KeyPressSource {
 public:
  std::function<void()> subscribe(std::function<void(const std::string&)> onPress) override {
    onPress_ = std::move(onPress);
    // The returned unsubscribe clears whatever handler is set when it runs, even one installed by
    // a later subscribe.
    return [this] { onPress_ = nullptr; };
  }

  bool subscribed() const { return static_cast<bool>(onPress_); }
  void press(const std::string& keyId) {
    if (onPress_) onPress_(keyId);
  }

 private:
  std::function<void(const std::string&)> onPress_;
};

}  // namespace growdeck
