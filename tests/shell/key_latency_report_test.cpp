#include "shell/key_latency_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace growdeck {
namespace {

using std::chrono::milliseconds;

// One step of a run, at a time in milliseconds: 'r' a press read, 'a' the game applies the
// oldest, 'd' the oldest is dropped, 'f' a repaint is flushed and reports what it took.
struct Step {
  char what;
  int atMs;
};

std::vector<std::vector<int>> reported(const std::vector<Step>& steps) {
  KeyLatencyLog log;
  const KeyLatencyLog::Clock::time_point zero{};
  std::vector<std::vector<int>> flushes;
  for (const Step& s : steps) {
    const auto at = zero + milliseconds(s.atMs);
    if (s.what == 'r') log.pressRead(at);
    if (s.what == 'a') log.pressApplied();
    if (s.what == 'd') log.pressDropped();
    if (s.what == 'f') {
      std::vector<int> took;
      for (auto d : log.boardFlushed(at))
        took.push_back(static_cast<int>(std::chrono::duration_cast<milliseconds>(d).count()));
      flushes.push_back(took);
    }
  }
  return flushes;
}

TEST(KeyLatencyLog, EachPressIsReportedOnceByTheFirstRepaintAfterTheGameAppliedIt) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::vector<int>> flushes;
  };
  const std::vector<Case> cases{
      {"one press", {{'r', 0}, {'a', 2}, {'f', 9}, {'f', 25}}, {{9}, {}}},
      // A repaint before the game has the press does not show it.
      {"repaint before the game applied it", {{'r', 0}, {'f', 5}, {'a', 7}, {'f', 20}}, {{}, {20}}},
      {"two presses in one repaint, in order", {{'r', 0}, {'r', 3}, {'a', 4}, {'a', 5}, {'f', 10}}, {{10, 7}}},
      {"the second still on its way", {{'r', 0}, {'r', 3}, {'a', 4}, {'f', 10}, {'a', 12}, {'f', 30}}, {{10}, {27}}},
      // Paused counting drops the oldest; the one after it is matched to its own read time.
      {"a dropped press", {{'r', 0}, {'r', 3}, {'d', 4}, {'a', 5}, {'f', 10}}, {{7}}},
      {"applied with nothing read", {{'a', 0}, {'f', 4}}, {{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(reported(c.steps), c.flushes) << c.name;
}

}  // namespace
}  // namespace growdeck
