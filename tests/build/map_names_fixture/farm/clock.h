#pragma once

namespace growdeck {

class Clock {
 public:
  void advance();
};

namespace rules {
int applyKeyPress(int state);
int settle(int state);
inline constexpr const char* kKeyPress = "key-press";
}  // namespace rules

}  // namespace growdeck
