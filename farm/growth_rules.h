#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "farm/animations.h"
#include "farm/game_state.h"
#include "farm/model_ports.h"
#include "farm/stage.h"
#include "farm/time.h"

namespace growdeck {

inline constexpr Millis kOverworkWindowMs = 5000;
inline constexpr std::size_t kOverworkPresses = 30;
inline constexpr Millis kOverworkLockMs = 20000;
inline constexpr double kGoldenChance = 0.01;
inline constexpr Millis kTickIntervalMs = 1000;

// Presses needed in `stage` before the plot moves on; 0 for a stage that key presses do not
// grow. The board's progress bars use the same numbers.
constexpr int pressesNeeded(Stage stage) {
  switch (stage) {
    case Stage::Empty: return 5;
    case Stage::Watering: return 12;
    case Stage::Sprout: return 23;
    case Stage::Tree: return 38;
    default: return 0;
  }
}

// Press times per key id, ascending, for the overwork check. Only the newest
// kOverworkPresses times are kept: older ones can never decide the check again, and a key
// hammered while locked must not grow the list without bound.
using RecentPressTimes = std::unordered_map<std::string, std::vector<Millis>>;

// One `key-press` of keyId at `now`: marks the hit in `animations`, counts the press, runs the
// overwork check with `recentPressTimes`, and grows the plot unless something blocks it.
// Every press changes the record, since it is always counted. `random` is asked once when the
// plot reaches "fruit" (golden roll) and once when it is first watered (crop draw).
GameState applyKeyPress(GameState state, const std::string& keyId, Millis now, const UniformRandom& random,
                        Animations& animations, RecentPressTimes& recentPressTimes);

// Ends the overwork locks and fallow rests that have run out by `now`. nullopt when none has,
// so that the caller keeps its record.
std::optional<GameState> tickTimers(const GameState& state, Millis now);

// Whether `time` lies ahead of `now` by more than `length`, the span it belongs to: then the
// wall clock has been set back since (or the time was saved under a clock set ahead), and the
// time is taken as now, so that a 20 s lock cannot last for the day the clock went back.
constexpr bool aheadBeyond(Millis time, Millis now, Millis length) { return time > now && time - now > length; }

// The record's times that lie ahead of `now` beyond their own span taken as now: a lock's or
// a rest's end more than its length ahead (so that the next tick ends it), a harvest time more
// than the harvest window ahead, a pest's arrival ahead at all. Run on the saved game when it
// is loaded and at every tick. nullopt when no time was ahead.
std::optional<GameState> settleTimes(const GameState& state, Millis now);

}  // namespace growdeck
