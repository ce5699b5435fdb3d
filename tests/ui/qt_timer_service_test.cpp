/*
 * Checks the Qt-backed timer service through its public calls: one-shot and repeating starts,
 * cancelling by id, cancelling from inside a callback, re-arming from a one-shot's own callback,
 * and stopping on destruction. Callbacks run only while the test spins the event loop, so each
 * test starts timers, spins, then counts how often the lambdas ran.
 */
#include "ui/qt_timer_service.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace growdeck {
namespace {

using namespace std::chrono_literals;
using test::spinFor;
using test::spinUntil;

TEST(QtTimerService, OneShotFiresOnceAndRepeatingKeepsFiring) {
  QtTimerService timers;
  int once = 0;
  int repeating = 0;
  timers.startOnce(10, [&] { ++once; });
  timers.startRepeating(10, [&] { ++repeating; });
  // The one-shot count is read only after four repeating ticks and 30 ms more, so a one-shot that
  // fired again would show as 2.
  ASSERT_TRUE(spinUntil([&] { return repeating >= 4; }));
  spinFor(30ms);
  EXPECT_EQ(once, 1);
}

TEST(QtTimerService, CancelledTimersNeverFire) {
  QtTimerService timers;
  int fired = 0;
  const TimerId once = timers.startOnce(10, [&] { ++fired; });
  const TimerId repeating = timers.startRepeating(10, [&] { ++fired; });
  timers.cancel(once);
  timers.cancel(repeating);
  timers.cancel(12345);  // unknown ids are ignored
  spinFor(60ms);
  EXPECT_EQ(fired, 0);
}

TEST(QtTimerService, ARepeatingTimerCanCancelItselfFromItsOwnTick) {
  QtTimerService timers;
  int ticks = 0;
  TimerId id = 0;
  // The lambda holds id by reference and cannot tick before the loop spins, so id already holds
  // the returned value when the first tick cancels it.
  id = timers.startRepeating(5, [&] {
    ++ticks;
    timers.cancel(id);
  });
  spinFor(60ms);
  EXPECT_EQ(ticks, 1);
}

// The pest timer re-arms itself from its own callback and later cancels the new id.
TEST(QtTimerService, AOneShotCanStartTheNextOneWhoseIdStaysCancellable) {
  QtTimerService timers;
  std::vector<TimerId> ids;
  int fired = 0;
  std::function<void()> arm = [&] {
    ++fired;
    if (fired < 3) ids.push_back(timers.startOnce(5, arm));
  };
  ids.push_back(timers.startOnce(5, arm));
  ASSERT_TRUE(spinUntil([&] { return fired == 3; }));
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);

  int late = 0;
  const TimerId next = timers.startOnce(20, [&] { ++late; });
  timers.cancel(next);
  spinFor(60ms);
  EXPECT_EQ(late, 0);
}

TEST(QtTimerService, DestroyingTheServiceStopsItsTimers) {
  int fired = 0;
  {
    QtTimerService timers;
    timers.startRepeating(5, [&] { ++fired; });
  }
  spinFor(40ms);
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace growdeck
