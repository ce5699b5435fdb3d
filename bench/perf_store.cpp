// Writes a played game into $XDG_DATA_HOME's store.json, where the program looks for it, so
// that the whole-process figures are taken with a board that has something on it.
#include <chrono>
#include <cstdio>

#include "bench/board_scenes.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"

int main() {
  using namespace growdeck;
  const Millis now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  KeyValueStore store(defaultStorePath());
  store.set("gameState", toJson(bench::typicalGame(now)));
  store.save();
  store.flush();
  std::printf("%s\n", store.file().c_str());
  return 0;
}
