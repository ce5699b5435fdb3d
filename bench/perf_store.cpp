// Writes a game into $XDG_DATA_HOME's store.json, where the program looks for it, so that the
// whole-process figures are taken with a board that has something on it:
//   growdeck_perf_store [played|ripe|golden]
// played (the default) is a game after two weeks of typing; ripe has every plot ripe; golden
// every plot ripe, golden and under a pest.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "bench/board_scenes.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"

int main(int argc, char** argv) {
  using namespace growdeck;
  const std::string_view scene = argc > 1 ? argv[1] : "played";
  const Millis now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  GameState game;
  if (scene == "played") {
    game = bench::typicalGame(now);
  } else if (scene == "ripe" || scene == "golden") {
    game = bench::everyPlotRipe(scene == "golden");
  } else {
    std::fprintf(stderr, "unknown scene %.*s (played, ripe or golden)\n", static_cast<int>(scene.size()), scene.data());
    return 2;
  }
  KeyValueStore store(defaultStorePath());
  store.set("gameState", toJson(game));
  store.save();
  store.flush();
  std::printf("%s\n", store.file().c_str());
  return 0;
}
