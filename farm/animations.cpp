#include "farm/animations.h"

namespace growdeck {

void expireEffects(Animations& animations, Millis now) {
  std::erase_if(animations.recentHits, [&](const auto& entry) { return now - entry.second > kHitPulseMs; });
  for (auto it = animations.recentHarvests.begin(); it != animations.recentHarvests.end();) {
    if (now - it->second > kHarvestBurstMs) {
      animations.harvestFruits.erase(it->first);
      animations.harvestGolden.erase(it->first);
      it = animations.recentHarvests.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(animations.recentPestRemovals, [&](const auto& entry) { return now - entry.second > kPestRemovalMs; });
}

}  // namespace growdeck
