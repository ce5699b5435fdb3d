// A stand-in source for the map check's own test: the timer calls saveNow (no autosave member
// here, only the word).
#pragma once

namespace growdeck {

struct Timers {};

class GameModel {
 public:
  struct Ports {
    Timers timers;
  };
  void saveNow();
};

enum class Stage { Empty, Ripe };

template <typename T>
class Grid {
 public:
  T at(int index) const;
};

}  // namespace growdeck
