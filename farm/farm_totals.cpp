/*
 * Sums the count maps of the game record and looks up one id's count, where an id never counted
 * reads as 0.
 */
#include "farm/farm_totals.h"

#include <string>

namespace growdeck {

namespace {

// Adds every value of `counts`; an empty map sums to 0.
std::int64_t sumOf(const OrderedMap<std::int64_t>& counts) {
  std::int64_t sum = 0;
  for (const auto& [id, count] : counts) sum += count;
  return sum;
}

}  // namespace

std::int64_t totalKeystrokes(const GameState& state) { return sumOf(state.totalKeyPresses); }

std::int64_t goldenTotal(const GameState& state) { return sumOf(state.goldenHarvests); }

std::int64_t countOf(const OrderedMap<std::int64_t>& counts, std::string_view id) {
  // The map is keyed by std::string, so the view is turned into one for the lookup.
  const auto found = counts.find(std::string(id));
  return found != counts.end() ? found->second : 0;
}

}  // namespace growdeck
