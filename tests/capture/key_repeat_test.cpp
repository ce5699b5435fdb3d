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

TEST(RepeatSchedule, RepeatsTheLastRepeatingKeyAfterTheDelayAtTheInterval) {
  const RepeatSchedule::Clock::time_point t0{};
  RepeatSettings settings;
  settings.delay = 500ms;
  settings.interval = 100ms;
  settings.perKey.set(38);  // a
  settings.perKey.set(56);  // b
  RepeatSchedule schedule;
  schedule.setSettings(settings);
  EXPECT_FALSE(schedule.nextDue());

  schedule.press(50, t0);  // Shift does not repeat on this keyboard
  EXPECT_FALSE(schedule.nextDue());
  schedule.press(38, t0);
  ASSERT_TRUE(schedule.nextDue());
  EXPECT_EQ(*schedule.nextDue(), t0 + 500ms);
  EXPECT_EQ(schedule.takeDue(t0 + 499ms).second, 0);
  EXPECT_EQ(schedule.takeDue(t0 + 500ms), (std::pair<unsigned, int>{38, 1}));
  EXPECT_EQ(*schedule.nextDue(), t0 + 600ms);
  // A late wake-up takes every repeat that was due, and keeps the rhythm.
  EXPECT_EQ(schedule.takeDue(t0 + 850ms), (std::pair<unsigned, int>{38, 3}));
  EXPECT_EQ(*schedule.nextDue(), t0 + 900ms);

  schedule.press(50, t0 + 860ms);  // a key that does not repeat leaves a repeating
  EXPECT_EQ(*schedule.nextDue(), t0 + 900ms);
  schedule.press(56, t0 + 870ms);  // b takes over, after its own delay
  EXPECT_EQ(*schedule.nextDue(), t0 + 1370ms);
  schedule.release(38);  // a's release no longer matters
  EXPECT_TRUE(schedule.nextDue());
  schedule.release(56);
  EXPECT_FALSE(schedule.nextDue());

  settings.enabled = false;  // autorepeat switched off
  schedule.setSettings(settings);
  schedule.press(38, t0 + 2000ms);
  EXPECT_FALSE(schedule.nextDue());
}

}  // namespace
}  // namespace growdeck
