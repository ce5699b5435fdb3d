#include "ui/game_wiring.h"

#include <chrono>
#include <utility>

namespace growdeck {

GameWiring::GameWiring(MessageBridge& bridge, std::unique_ptr<GameStore> store, std::uint64_t seed, WallClock clock)
    : clock_(std::move(clock)), generator_(seed), keyPresses_(bridge), store_(std::move(store)) {}

GameModel::Ports GameWiring::modelPorts() {
  return GameModel::Ports{clock_, [this] { return uniform_(generator_); }, timers_, *store_, keyPresses_};
}

Millis GameWiring::wallClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace growdeck
