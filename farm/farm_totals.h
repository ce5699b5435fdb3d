#pragma once

#include <cstdint>
#include <string_view>

#include "farm/game_state.h"

// Figures summed from the game record, shared by the stats panel and the export.
namespace growdeck {

// Every count in `totalKeyPresses`, spacers and keys without a plot included.
std::int64_t totalKeystrokes(const GameState& state);

// Every count in `goldenHarvests`.
std::int64_t goldenTotal(const GameState& state);

// A map's count for one id; an id that was never counted counts 0.
std::int64_t countOf(const OrderedMap<std::int64_t>& counts, std::string_view id);

}  // namespace growdeck
