#pragma once

#include <string>

#include "farm/game_state.h"
#include "farm/new_game.h"
#include "farm/saved_game.h"
#include "shell/store_writer.h"

namespace growdeck::testing {

// The two games the kill test alternates between. They differ in size, so that a file cut
// short or mixed from both could not pass for either.
inline GameState killTestGame(bool second) {
  GameState state = createDefaultGameState();
  if (!second) return state;
  for (auto& [key, cell] : state.cells) {
    cell.stage = Stage::Tree;
    cell.hitCount = 17;
    cell.cropId = "strawberry";
    cell.harvestTimestamps = {1765000000000, 1765000100000, 1765000200000};
    state.totalKeyPresses[key] = 123456789;
  }
  state.dailyStats = {{"2026-12-14", 99, 3, 1}, {"2026-12-15", 12, 0, 0}};
  return state;
}

inline std::string killTestFileText(bool second) {
  return storeFileText({{"gameState", toJson(killTestGame(second))}});
}

}  // namespace growdeck::testing
