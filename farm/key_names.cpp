/*
 * Finds the name shown for a key. A layout label is used only for keys that have a plot, so a
 * label for an id without a plot is ignored.
 */
#include "farm/key_names.h"

namespace growdeck {

std::string keyName(const GameState& state, const std::string& id, const KeyLabelTexts* labels) {
  const auto cell = state.cells.find(id);
  if (cell == state.cells.end()) return id;
  if (labels) {
    if (const auto label = labels->find(id); label != labels->end()) return label->second;
  }
  return cell->second.label;
}

}  // namespace growdeck
