#pragma once

#include <optional>
#include <string>

#include "farm/animations.h"
#include "farm/game_state.h"
#include "farm/model_ports.h"
#include "farm/time.h"

namespace growdeck {

inline constexpr Millis kHarvestWindowMs = 600000;
inline constexpr std::size_t kHarvestsBeforeFallow = 3;
inline constexpr Millis kFallowMs = 180000;
inline constexpr Millis kPestDelayMinMs = 180000;
inline constexpr Millis kPestDelaySpreadMs = 120000;
inline constexpr int kMaxPests = 8;

// Harvests the ripe plot of keyId at `now`. The burst's entries in `animations` are written
// before any check, so a call on a plot that is not ripe still leaves them. nullopt when the
// plot is missing, not ripe or has no crop.
std::optional<GameState> harvest(const GameState& state, const std::string& keyId, Millis now, Animations& animations);

// Squashes the pest on the plot of keyId; the plot keeps its stage and presses. The puff's
// entry in `animations` is written first in every case. nullopt when there is no pest there.
std::optional<GameState> removePest(const GameState& state, const std::string& keyId, Millis now,
                                    Animations& animations);

// One firing of the pest timer: puts a pest on one growing plot without a pest, chosen with
// one number of `random`, while fewer than kMaxPests plots have one. nullopt when no pest lands.
std::optional<GameState> placePest(const GameState& state, Millis now, const UniformRandom& random);

// Delay of the next pest timer, in [180000, 300000) ms, from one number of `random`.
Millis pestDelay(const UniformRandom& random);

}  // namespace growdeck
