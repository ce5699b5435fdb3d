#include "farm/animations.h"

#include <gtest/gtest.h>

namespace growdeck {
namespace {

constexpr Millis kNow = 1'700'000'000'000;

TEST(ExpireEffects, RemovesOnlyEntriesOlderThanTheirEffect) {
  Animations a;
  a.recentHits["KeyA"] = kNow - kHitPulseMs;
  a.recentHits["KeyS"] = kNow - kHitPulseMs - 1;
  a.recentHarvests["KeyD"] = kNow - kHarvestBurstMs;
  a.harvestFruits["KeyD"] = "apple";
  a.harvestGolden["KeyD"] = false;
  a.recentHarvests["KeyF"] = kNow - kHarvestBurstMs - 1;
  a.harvestFruits["KeyF"] = "apple";
  a.harvestGolden["KeyF"] = true;
  a.recentPestRemovals["KeyG"] = kNow - kPestRemovalMs;
  a.recentPestRemovals["KeyH"] = kNow - kPestRemovalMs - 1;
  a.recentHits["NoSuchSlot"] = kNow - 5000;
  // A hit in the future (a clock set back) is kept until it has aged.
  a.recentHits["KeyJ"] = kNow + 100;

  expireEffects(a, kNow);

  EXPECT_TRUE(a.recentHits.contains("KeyA"));
  EXPECT_FALSE(a.recentHits.contains("KeyS"));
  EXPECT_FALSE(a.recentHits.contains("NoSuchSlot"));
  EXPECT_TRUE(a.recentHits.contains("KeyJ"));
  EXPECT_TRUE(a.recentHarvests.contains("KeyD"));
  EXPECT_TRUE(a.harvestFruits.contains("KeyD"));
  EXPECT_TRUE(a.harvestGolden.contains("KeyD"));
  EXPECT_FALSE(a.recentHarvests.contains("KeyF"));
  EXPECT_FALSE(a.harvestFruits.contains("KeyF"));
  EXPECT_FALSE(a.harvestGolden.contains("KeyF"));
  EXPECT_TRUE(a.recentPestRemovals.contains("KeyG"));
  EXPECT_FALSE(a.recentPestRemovals.contains("KeyH"));
}

}  // namespace
}  // namespace growdeck
