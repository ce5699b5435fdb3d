#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// Deepest nesting of arrays and objects that a loaded file may have. Files the program
// writes nest five deep; the limit keeps the recursive parts of the JSON library (copying,
// comparing, writing) far from the end of the stack.
inline constexpr int kMaxJsonNesting = 256;

// Parses untrusted JSON text: nullopt when it is not JSON, or nests deeper than
// kMaxJsonNesting. Never throws.
std::optional<nlohmann::json> parseJsonText(std::string_view text);

}  // namespace growdeck
