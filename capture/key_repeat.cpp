#include "capture/key_repeat.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace growdeck {

namespace {

constexpr std::array<std::string_view, 8> kModifierIds{"ShiftLeft", "ShiftRight", "ControlLeft", "AltLeft",
                                                       "AltRight",  "MetaLeft",   "MetaRight",   "Function"};

}  // namespace

bool isModifierKey(std::string_view keyId) {
  for (const std::string_view modifier : kModifierIds) {
    if (keyId == modifier) return true;
  }
  return false;
}

bool pressCounts(std::string_view keyId, bool isRepeat) { return !isRepeat || !isModifierKey(keyId); }

namespace {

// How far `later` is after `earlier` on the wrapping server clock; negative if it is before.
std::int32_t since(ServerTime earlier, ServerTime later) { return static_cast<std::int32_t>(later - earlier); }

}  // namespace

void RepeatSchedule::setSettings(const RepeatSettings& settings) {
  settings_ = settings;
  if (repeating_ && (!settings_.enabled || !settings_.perKey.test(*repeating_))) repeating_.reset();
}

RepeatSchedule::Repeats RepeatSchedule::press(unsigned keycode, ServerTime time) {
  const Repeats before = takeDue(time - 1);
  // A key that does not repeat leaves the one repeating alone, as the server does.
  if (!settings_.enabled || keycode >= settings_.perKey.size() || !settings_.perKey.test(keycode)) return before;
  repeating_ = keycode;
  due_ = time + static_cast<ServerTime>(settings_.delay.count());
  return before;
}

RepeatSchedule::Repeats RepeatSchedule::release(unsigned keycode, ServerTime time) {
  const Repeats before = takeDue(time - 1);
  if (repeating_ == keycode) repeating_.reset();
  return before;
}

std::optional<ServerTime> RepeatSchedule::nextDue() const {
  if (!repeating_) return std::nullopt;
  return due_;
}

RepeatSchedule::Repeats RepeatSchedule::takeDue(ServerTime time) {
  if (!repeating_ || since(due_, time) < 0) return {repeating_.value_or(0), 0};
  const auto interval = static_cast<std::int32_t>(std::max<std::int64_t>(settings_.interval.count(), 1));
  const int count = since(due_, time) / interval + 1;
  due_ += static_cast<ServerTime>(count * interval);
  return {*repeating_, count};
}

void ServerClock::saw(ServerTime time, LocalClock::time_point readAt) {
  const auto guess = at(readAt);
  if (guess && since(*guess, time) <= 0) return;
  time_ = time;
  readAt_ = readAt;
}

std::optional<ServerTime> ServerClock::at(LocalClock::time_point now) const {
  if (!time_) return std::nullopt;
  const auto elapsed = std::chrono::floor<std::chrono::milliseconds>(now - readAt_);
  return *time_ + static_cast<ServerTime>(elapsed.count());
}

ServerClock::LocalClock::time_point ServerClock::localTimeOf(ServerTime time) const {
  return readAt_ + std::chrono::milliseconds(since(*time_, time));
}

}  // namespace growdeck
