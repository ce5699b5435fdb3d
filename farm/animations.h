#pragma once

#include <string>
#include <unordered_map>

#include "farm/time.h"

namespace growdeck {

// How long each effect of the registry runs.
inline constexpr Millis kHitPulseMs = 200;
inline constexpr Millis kHarvestBurstMs = 1200;
inline constexpr Millis kPestRemovalMs = 1200;

// Recent events per key id, written by the rules and read by the farm frame, which draws the
// hit pulse, harvest burst and pest-removal puff from them. Never saved.
struct Animations {
  std::unordered_map<std::string, Millis> recentHits;
  std::unordered_map<std::string, Millis> recentHarvests;
  std::unordered_map<std::string, std::string> harvestFruits;
  std::unordered_map<std::string, bool> harvestGolden;
  std::unordered_map<std::string, Millis> recentPestRemovals;
};

// Removes the entries whose effects have run out by `now`: a hit older than kHitPulseMs, a
// harvest older than kHarvestBurstMs (with its fruit and golden entries), a removal older than
// kPestRemovalMs. An entry aged exactly its effect's length is kept; it is no longer drawn.
// An entry ahead of `now` by more than its effect's length (the wall clock went back since)
// goes too: how much of its effect has run cannot be told, and it would otherwise run for as
// long as the clock went back.
void expireEffects(Animations& animations, Millis now);

}  // namespace growdeck
