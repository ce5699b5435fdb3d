#pragma once

#include <deque>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "farm/model_ports.h"

namespace growdeck::testing_support {

// Hands out the scripted values in order and fails the test if the rules ask for more: a
// rule that draws in another order or draws once too often shows up at once.
class ScriptedRandom {
 public:
  void push(double u) { values_.push_back(u); }
  // The draw that makes randomInt(a, b) give v.
  void pushInt(int v, int a, int b) { push((v - a + 0.5) / (b - a + 1)); }
  // The draw that makes randomBetween(a, b) give v.
  void pushBetween(double v, double a, double b) { push((v - a) / (b - a)); }
  std::size_t left() const { return values_.size(); }
  // Past the script, go on with a seeded generator instead of failing: for tests that script
  // only the draws they look at.
  void thenSeeded(unsigned seed) { seeded_ = std::make_shared<std::mt19937>(seed); }
  UniformRandom source() {
    return [this] {
      if (values_.empty()) {
        if (seeded_) return std::uniform_real_distribution<double>(0.0, 1.0)(*seeded_);
        ADD_FAILURE() << "the rules drew more random numbers than scripted";
        return 0.0;
      }
      const double u = values_.front();
      values_.pop_front();
      return u;
    };
  }

 private:
  std::deque<double> values_;
  std::shared_ptr<std::mt19937> seeded_;
};

// A spawn's draws after the check's own wait: image, column, row, lifetime, idle, size.
inline void scriptSpawn(ScriptedRandom& random, int image, int col, int row, double lifetime, double idle, int size) {
  random.pushInt(image, 0, 8);
  random.pushInt(col, 1, 14);
  random.pushInt(row, 0, 4);
  random.pushBetween(lifetime, 240000, 300000);
  random.pushBetween(idle, 1500, 3000);
  random.pushInt(size, 28, 36);
}

}  // namespace growdeck::testing_support
