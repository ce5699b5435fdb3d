/*
 * Checks that a new game has one plot for each slot that forEachSlot visits, in the same order and
 * at new-game values, that the two spacers are among those plots, and that every counter starts
 * empty.
 */
#include "farm/new_game.h"

#include <gtest/gtest.h>

#include <vector>

#include "farm/board_layout.h"

namespace growdeck {
namespace {

TEST(NewGame, OneFreshPlotPerSlotInLayoutOrder) {
  const GameState state = createDefaultGameState();
  ASSERT_EQ(state.cells.size(), 62u);
  // The cells map is walked alongside forEachSlot, so the map's iteration order must match the
  // layout order, and the size check above ends the test before the walk if the counts differ.
  auto cell = state.cells.begin();
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    EXPECT_EQ(cell->first, slot.keyId);
    const Cell& plot = cell->second;
    EXPECT_EQ(plot.keyId, slot.keyId);
    EXPECT_EQ(plot.label, slot.label);
    EXPECT_EQ(plot.row, row);
    EXPECT_EQ(plot.col, col);
    EXPECT_EQ(plot.width, slot.width);
    EXPECT_EQ(plot.stage, Stage::Empty);
    EXPECT_EQ(plot.hitCount, 0);
    // One check covers every optional and flag member, and the key id is streamed so that a
    // failure names the plot.
    EXPECT_FALSE(plot.cropId || plot.isGolden || plot.hasPest || plot.pestSince || plot.fallowUntil ||
                 plot.overworkedUntil || plot.preOverworkedStage)
        << slot.keyId;
    EXPECT_TRUE(plot.harvestTimestamps.empty());
    EXPECT_EQ(plot.preOverworkedHitCount, 0);
    ++cell;
  });
}

TEST(NewGame, SpacersHavePlotsWithEmptyLabels) {
  const auto cells = createInitialCells();
  for (const char* spacer : {"_gap_l", "_gap_r"}) {
    const auto found = cells.find(spacer);
    ASSERT_NE(found, cells.end()) << spacer;
    EXPECT_EQ(found->second.label, "");
    EXPECT_EQ(found->second.row, 4);
  }
  // Columns are doubles: _gap_r sits at 13 and Delete at 13.5, so half-column positions must come
  // through exactly.
  EXPECT_EQ(cells.find("_gap_r")->second.col, 13);
  EXPECT_EQ(cells.find("Delete")->second.col, 13.5);
}

TEST(NewGame, CountersStartEmpty) {
  const GameState state = createDefaultGameState();
  EXPECT_EQ(state.totalHarvested, 0);
  EXPECT_EQ(state.totalPestsRemoved, 0);
  EXPECT_TRUE(state.harvestsByCrop.empty() && state.goldenHarvests.empty() && state.totalKeyPresses.empty() &&
              state.dailyStats.empty());
}

}  // namespace
}  // namespace growdeck
