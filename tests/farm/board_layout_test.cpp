#include "farm/board_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace growdeck {
namespace {

TEST(BoardLayout, SixtyTwoUniqueSlotsInFiveRowsOfFifteenUnits) {
  std::set<std::string_view> ids;
  std::map<int, double> rowEnds;
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    ids.insert(slot.keyId);
    rowEnds[row] = col + slot.width;
  });
  EXPECT_EQ(ids.size(), 62u);
  ASSERT_EQ(rowEnds.size(), 5u);
  for (const auto& [row, end] : rowEnds) EXPECT_EQ(end, kBoardRowWidth) << "row " << row;
}

TEST(BoardLayout, ColumnsOfWideKeys) {
  std::map<std::string_view, double> cols;
  forEachSlot([&](const KeySlot& slot, int, double col) { cols[slot.keyId] = col; });
  EXPECT_EQ(cols["Delete"], 13.5);
  EXPECT_EQ(cols["Return"], 12.75);
  EXPECT_EQ(cols["Function"], 14);
  EXPECT_EQ(cols["Space"], 4.5);
  EXPECT_EQ(cols["_gap_r"], 13);
}

TEST(BoardLayout, BackslashLabelIsOneCharacter) {
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (slot.keyId == "BackSlash") {
      EXPECT_EQ(slot.label, "\\");
    }
  });
}

}  // namespace
}  // namespace growdeck
