#pragma once

#include "farm/game_state.h"

namespace growdeck {

// One fresh plot per slot of the board, spacers included, in layout order.
OrderedMap<Cell> createInitialCells();

GameState createDefaultGameState();

}  // namespace growdeck
