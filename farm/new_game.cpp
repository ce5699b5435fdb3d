/*
 * Builds a fresh board. Each layout slot becomes a plot with that slot's key id, label, row,
 * column and width, and every other field keeps its Cell default.
 */
#include "farm/new_game.h"

#include <string>
#include <utility>

#include "farm/board_layout.h"

namespace growdeck {

OrderedMap<Cell> createInitialCells() {
  OrderedMap<Cell> cells;
  // Reserving for every slot, spacers included, lets the layout fill the map without reallocating.
  cells.reserve(kBoardSlots);
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    Cell cell;
    cell.keyId = slot.keyId;
    cell.label = slot.label;
    cell.row = row;
    cell.col = col;
    cell.width = slot.width;
    cells.emplace(std::string(slot.keyId), std::move(cell));
  });
  return cells;
}

GameState createDefaultGameState() {
  GameState state;
  state.cells = createInitialCells();
  return state;
}

}  // namespace growdeck
