#include "farm/game_model.h"

#include <cstdio>

namespace growdeck {

// Called by the autosave timer; lastAutosave is not kept.
void GameModel::saveNow() { std::puts("autosave failed"); }

template <typename T>
T Grid<T>::at(int index) const {
  return T{index};
}

}  // namespace growdeck
