#include "farm/animations.h"

namespace growdeck {

namespace {

// Aged more than `length`, or as far ahead of now.
bool runOut(Millis time, Millis now, Millis length) {
  return now - time > length || time - now > length;
}

}  // namespace

void expireEffects(Animations& animations, Millis now) {
  std::erase_if(animations.recentHits, [&](const auto& entry) { return runOut(entry.second, now, kHitPulseMs); });
  for (auto it = animations.recentHarvests.begin(); it != animations.recentHarvests.end();) {
    if (runOut(it->second, now, kHarvestBurstMs)) {
      animations.harvestFruits.erase(it->first);
      animations.harvestGolden.erase(it->first);
      it = animations.recentHarvests.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(animations.recentPestRemovals, [&](const auto& entry) { return runOut(entry.second, now, kPestRemovalMs); });
}

}  // namespace growdeck
