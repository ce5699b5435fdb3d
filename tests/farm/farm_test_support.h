#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <ostream>

#include "farm/model_ports.h"
#include "farm/stage.h"

namespace growdeck {

// A random source that hands out the given numbers in order and counts how often it was
// asked; asking beyond the script fails the test.
class ScriptedRandom {
 public:
  ScriptedRandom(std::initializer_list<double> values = {}) : state_(std::make_shared<State>()) {
    state_->values.assign(values);
  }

  void push(double value) { state_->values.push_back(value); }
  int calls() const { return state_->calls; }
  bool exhausted() const { return state_->values.empty(); }

  UniformRandom source() const {
    return [state = state_] {
      ++state->calls;
      if (state->values.empty()) {
        ADD_FAILURE() << "random source asked more often than scripted";
        return 0.0;
      }
      const double value = state->values.front();
      state->values.pop_front();
      return value;
    };
  }

 private:
  struct State {
    std::deque<double> values;
    int calls = 0;
  };
  std::shared_ptr<State> state_;
};

// Failures name the stage instead of dumping its bytes.
inline void PrintTo(Stage stage, std::ostream* out) { *out << stageName(stage); }

// 2024-06-11 00:00:00 UTC; the farm tests run with TZ=UTC.
inline constexpr Millis kJune11 = 1718064000000;
inline constexpr Millis kDayMs = 86400000;

}  // namespace growdeck
