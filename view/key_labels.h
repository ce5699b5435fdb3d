#pragma once

#include <string_view>

#include "farm/board_layout.h"
#include "farm/key_names.h"

namespace growdeck {

// The text on a slot's plot: the keyboard layout's label when handed one, else the board
// layout's own. Spacers stay blank.
inline std::string_view shownLabel(const KeyLabelTexts* labels, const KeySlot& slot) {
  if (labels && !slot.label.empty()) {
    if (const auto it = labels->find(slot.keyId); it != labels->end()) return it->second;
  }
  return slot.label;
}

}  // namespace growdeck
