#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "farm/game_state.h"

namespace growdeck {

// What the keys read in the user's keyboard layout, by key id, from whoever knows that layout.
// A key without one keeps the board layout's own label. Ids and the saved game never change
// with them.
using KeyLabelTexts = std::map<std::string, std::string, std::less<>>;

// How a key is named for the user: by `labels` when its plot has one there, else by its
// plot's label; a key without a plot by its id.
std::string keyName(const GameState& state, const std::string& id, const KeyLabelTexts* labels);

}  // namespace growdeck
