#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "farm/game_state.h"

// The game as it is kept in the store under `gameState`, and the way back from whatever an
// older (or newer, or damaged) file holds.
namespace growdeck {

// The stored form of a game. Objects sort their members by name when written, counts and
// times are integers, and a whole `col` or `width` is an integer (2, not 2.0). Members of a
// cell that this version does not know are written back as they were read.
nlohmann::json toJson(const GameState& state);

// Makes a current game from a stored `gameState` value. Older records are brought up to date,
// and every value is treated as untrusted: a known member that is absent, null, of the wrong
// type or out of range takes its new-game value, so no rule ever sees a value it cannot handle.
// `cells` is taken as stored: no plot is added or removed.
GameState migrateGameState(const nlohmann::json& value);

}  // namespace growdeck
