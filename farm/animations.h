#pragma once

#include <string>
#include <unordered_map>

#include "farm/time.h"

namespace growdeck {

// Recent events per key id, written by the rules' owner and read and expired by the farm
// frame, which draws the hit pulse, harvest burst and pest-removal puff from them. Never saved.
struct Animations {
  std::unordered_map<std::string, Millis> recentHits;
  std::unordered_map<std::string, Millis> recentHarvests;
  std::unordered_map<std::string, std::string> harvestFruits;
  std::unordered_map<std::string, bool> harvestGolden;
  std::unordered_map<std::string, Millis> recentPestRemovals;
};

}  // namespace growdeck
