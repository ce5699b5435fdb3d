/*
 * Wires a game model to a bridge and a real file-backed store for benchmarks, and provides helpers
 * that list the board's keys, sum the recorded presses and write a saved game for the model to
 * load.
 */
#include "bench/model_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "farm/board_layout.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"
#include "ui/qt_game_store.h"

namespace growdeck::bench {

ModelRig::ModelRig(const std::filesystem::path& storeFile, WallClock clock)
    : wiring_(bridge_, makeGameStore(storeFile), 20240601, std::move(clock)) {
  model_ = std::make_unique<GameModel>(wiring_.modelPorts());
  // The store answers on the event loop; presses before that would count on a stand-in game.
  QElapsedTimer waited;
  waited.start();
  while (!model_->loaded() && waited.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

ModelRig::~ModelRig() { model_.reset(); }

std::vector<std::string> boardKeyIds() {
  std::vector<std::string> keys;
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (slot.keyId.rfind(kSpacerPrefix, 0) != 0) keys.emplace_back(slot.keyId);
  });
  return keys;
}

std::int64_t countedPresses(const GameState& state) {
  std::int64_t total = 0;
  for (const auto& [key, count] : state.totalKeyPresses) total += count;
  return total;
}

void writeSavedGame(const std::filesystem::path& storeFile, const GameState& state) {
  KeyValueStore store(storeFile);
  // Saved and flushed at once, so the file holds the game before a rig opens it.
  store.set("gameState", toJson(state));
  store.save();
  store.flush();
}

}  // namespace growdeck::bench
