#include "bench/model_rig.h"

#include <chrono>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "farm/board_layout.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"
#include "ui/qt_game_store.h"

namespace growdeck::bench {

WallClock ModelRig::systemClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

ModelRig::ModelRig(const std::filesystem::path& storeFile, WallClock clock)
    : store_(makeGameStore(storeFile)), keyPresses_(bridge_) {
  model_ = std::make_unique<GameModel>(GameModel::Ports{
      std::move(clock),
      [this] { return std::uniform_real_distribution<double>(0, 1)(engine_); },
      timers_,
      *store_,
      keyPresses_,
  });
  // The store answers on the event loop; presses before that would count on a stand-in game.
  QElapsedTimer waited;
  waited.start();
  while (!model_->loaded() && waited.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

ModelRig::~ModelRig() { model_.reset(); }

std::vector<std::string> boardKeyIds() {
  std::vector<std::string> keys;
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (slot.keyCode.rfind(kSpacerPrefix, 0) != 0) keys.emplace_back(slot.keyCode);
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
  store.set("gameState", toJson(state));
  store.save();
  store.flush();
}

}  // namespace growdeck::bench
