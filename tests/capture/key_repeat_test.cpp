#include "capture/key_repeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace growdeck {
namespace {

using namespace std::chrono_literals;

TEST(PressCounts, FirstPressesAlwaysRepeatsOnlyForOrdinaryKeys) {
  struct Case {
    const char* id;
    bool repeatCounts;
  };
  for (const Case c : {Case{"KeyA", true}, Case{"Space", true}, Case{"Delete", true}, Case{"Return", true},
                       Case{"Num1", true}, Case{"Escape", true}, Case{"ShiftLeft", false}, Case{"ShiftRight", false},
                       Case{"ControlLeft", false}, Case{"AltLeft", false}, Case{"AltRight", false},
                       Case{"MetaLeft", false}, Case{"MetaRight", false}, Case{"Function", false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(pressCounts(c.id, false));
    EXPECT_EQ(pressCounts(c.id, true), c.repeatCounts);
    EXPECT_EQ(isModifierKey(c.id), !c.repeatCounts);
  }
}

RepeatSettings aAndBRepeat() {
  RepeatSettings settings;
  settings.delay = 500ms;
  settings.interval = 100ms;
  settings.perKey.set(38);  // a
  settings.perKey.set(56);  // b
  return settings;
}

// One key held from `press` to `release`, both server times, whenever the listener reads them:
// the count depends only on the two times.
TEST(RepeatSchedule, AHeldKeyRepeatsByTheServerTimesOfItsPressAndRelease) {
  struct Case {
    const char* what;
    ServerTime press;
    ServerTime release;
    int repeats;
  };
  for (const Case c : {
           Case{"released before the delay", 1000, 1499, 0},
           Case{"released as the first repeat is due", 1000, 1500, 0},
           Case{"just after the first", 1000, 1501, 1},
           Case{"600 ms held", 1000, 1600, 1},
           Case{"601 ms held", 1000, 1601, 2},
           Case{"1.5 s held", 1000, 2500, 10},
           Case{"across the clock's wrap", 0xFFFFFF00, 0xFFFFFF00 + 1500, 10},
           Case{"held for a minute", 5, 60005, 595},
       }) {
    SCOPED_TRACE(c.what);
    RepeatSchedule schedule;
    schedule.setSettings(aAndBRepeat());
    EXPECT_EQ(schedule.press(38, c.press).second, 0);
    EXPECT_EQ(schedule.nextDue(), c.press + 500);
    EXPECT_EQ(schedule.release(38, c.release), (RepeatSchedule::Repeats{38, c.repeats}));
    EXPECT_FALSE(schedule.nextDue());
  }
}

// Repeats taken while the key is still held come out of the same count, at the same rhythm.
TEST(RepeatSchedule, RepeatsTakenOnTheWayAddUpToTheSameCount) {
  RepeatSchedule schedule;
  schedule.setSettings(aAndBRepeat());
  schedule.press(38, 1000);
  EXPECT_EQ(schedule.takeDue(1499).second, 0);
  EXPECT_EQ(schedule.takeDue(1500), (RepeatSchedule::Repeats{38, 1}));
  EXPECT_EQ(schedule.nextDue(), 1600U);
  // A late wake-up takes every repeat that was due, and keeps the rhythm.
  EXPECT_EQ(schedule.takeDue(1850).second, 3);
  EXPECT_EQ(schedule.nextDue(), 1900U);
  EXPECT_EQ(schedule.release(38, 2500).second, 10 - 4);
}

TEST(RepeatSchedule, OnlyTheLastRepeatingKeyPressedRepeats) {
  RepeatSchedule schedule;
  schedule.setSettings(aAndBRepeat());
  EXPECT_EQ(schedule.press(50, 1000).second, 0);  // Shift does not repeat on this keyboard
  EXPECT_FALSE(schedule.nextDue());
  schedule.press(38, 1000);
  // A key that does not repeat leaves a repeating; a's repeats due before it come first.
  EXPECT_EQ(schedule.press(50, 1750), (RepeatSchedule::Repeats{38, 3}));
  EXPECT_EQ(schedule.nextDue(), 1800U);
  // b takes over after its own delay; a's repeats until then are a's.
  EXPECT_EQ(schedule.press(56, 1850), (RepeatSchedule::Repeats{38, 1}));
  EXPECT_EQ(schedule.nextDue(), 2350U);
  EXPECT_EQ(schedule.release(38, 2400), (RepeatSchedule::Repeats{56, 1}));  // a's release no longer matters
  EXPECT_EQ(schedule.nextDue(), 2450U);
  EXPECT_EQ(schedule.release(56, 2451), (RepeatSchedule::Repeats{56, 1}));
  EXPECT_FALSE(schedule.nextDue());
}

TEST(RepeatSchedule, NothingRepeatsWithAutorepeatOff) {
  RepeatSettings settings = aAndBRepeat();
  RepeatSchedule schedule;
  schedule.setSettings(settings);
  schedule.press(38, 1000);
  settings.enabled = false;  // switched off while a is held
  schedule.setSettings(settings);
  EXPECT_FALSE(schedule.nextDue());
  EXPECT_EQ(schedule.release(38, 3000).second, 0);
  schedule.press(38, 4000);
  EXPECT_EQ(schedule.release(38, 9000).second, 0);
}

// The listener's guess at the server's clock: an event read late never makes it run ahead.
TEST(ServerClock, FollowsTheEventReadInTheBestTimeAndNeverRunsAhead) {
  using Local = ServerClock::LocalClock;
  const Local::time_point t0{};
  ServerClock clock;
  EXPECT_FALSE(clock.at(t0));
  clock.saw(5000, t0);  // read at once
  EXPECT_EQ(clock.at(t0 + 250ms), 5250U);
  EXPECT_EQ(clock.localTimeOf(5600), t0 + 600ms);
  clock.saw(5100, t0 + 400ms);  // read 300 ms late: the earlier guess stays
  EXPECT_EQ(clock.at(t0 + 400ms), 5400U);
  clock.saw(5900, t0 + 800ms);  // the server's clock is further on than guessed
  EXPECT_EQ(clock.at(t0 + 800ms), 5900U);
  EXPECT_EQ(clock.localTimeOf(6000), t0 + 900ms);
  // Across the wrap of the server's 32-bit clock.
  ServerClock wrapping;
  wrapping.saw(0xFFFFFFF0, t0);
  EXPECT_EQ(wrapping.at(t0 + 32ms), 0x10U);
  EXPECT_EQ(wrapping.localTimeOf(0x10), t0 + 32ms);
}

}  // namespace
}  // namespace growdeck
