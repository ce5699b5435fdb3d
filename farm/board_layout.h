#pragma once

#include <array>
#include <span>
#include <string_view>

namespace growdeck {

// One slot of the board: a key id, the text drawn on its plot, and its width in key units.
struct KeySlot {
  std::string_view keyId;
  std::string_view label;
  double width;
};

inline constexpr int kBoardRows = 5;
inline constexpr int kBoardSlots = 62;
inline constexpr double kBoardRowWidth = 15;

// Five rows, number row first; every row is 15 key units wide. The two spacers of the
// space-bar row never receive key presses.
std::span<const std::span<const KeySlot>> boardLayout();

// Calls fn(slot, row, col) for every slot in layout order, col being the sum of the widths
// of the slots before it in its row.
template <class Fn>
void forEachSlot(Fn&& fn) {
  int row = 0;
  for (const auto& rowSlots : boardLayout()) {
    double col = 0;
    for (const auto& slot : rowSlots) {
      fn(slot, row, col);
      col += slot.width;
    }
    ++row;
  }
}

// Key ids that begin with this prefix are spacers and never listed for the user.
inline constexpr std::string_view kSpacerPrefix = "_gap";

}  // namespace growdeck
