#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "farm/board_layout.h"

namespace growdeck {

// The texts on the plots by key id, handed to the board by whoever knows the user's keyboard
// layout. A key without one shows the board layout's own label. Ids and the saved game never
// change with them.
using KeyLabelTexts = std::map<std::string, std::string, std::less<>>;

inline std::string_view shownLabel(const KeyLabelTexts* labels, const KeySlot& slot) {
  if (labels && !slot.label.empty()) {
    if (const auto it = labels->find(slot.keyCode); it != labels->end()) return it->second;
  }
  return slot.label;
}

}  // namespace growdeck
