// Saves two games by turns through the game store, without end, until it is killed. Says
// "ready" on standard output once the first save is on disk.
#include <cstdio>

#include "kill_test_games.h"
#include "ui/qt_game_store.h"

int main() {
  using namespace growdeck;
  const GameState games[2] = {testing::killTestGame(false), testing::killTestGame(true)};
  makeGameStore()->save(games[0]);  // destroying the store waits for the disk
  std::puts("ready");
  std::fflush(stdout);
  auto store = makeGameStore();
  for (unsigned long round = 1;; ++round) store->save(games[round % 2]);
}
