#include "capture/key_repeat.h"

#include <algorithm>
#include <array>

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

void RepeatSchedule::setSettings(const RepeatSettings& settings) {
  settings_ = settings;
  if (repeating_ && (!settings_.enabled || !settings_.perKey.test(*repeating_))) repeating_.reset();
}

void RepeatSchedule::press(unsigned keycode, Clock::time_point now) {
  // A key that does not repeat leaves the one repeating alone, as the server does.
  if (!settings_.enabled || keycode >= settings_.perKey.size() || !settings_.perKey.test(keycode)) return;
  repeating_ = keycode;
  due_ = now + settings_.delay;
}

void RepeatSchedule::release(unsigned keycode) {
  if (repeating_ == keycode) repeating_.reset();
}

std::optional<RepeatSchedule::Clock::time_point> RepeatSchedule::nextDue() const {
  if (!repeating_) return std::nullopt;
  return due_;
}

std::pair<unsigned, int> RepeatSchedule::takeDue(Clock::time_point now) {
  if (!repeating_ || now < due_) return {repeating_.value_or(0), 0};
  const auto interval = std::max(settings_.interval, std::chrono::milliseconds(1));
  const int count = static_cast<int>((now - due_) / interval) + 1;
  due_ += count * interval;
  return {*repeating_, count};
}

}  // namespace growdeck
