#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "farm/game_model.h"
#include "shell/message_bridge.h"
#include "ui/game_wiring.h"

namespace growdeck::bench {

// The game model wired as the program wires it (GameWiring), with a fixed random seed and the
// real game store on a file of its own. Needs a Qt application and
// lives on its thread.
class ModelRig {
 public:
  // `storeFile` may hold a saved game to start from; the rig waits until the model has read it.
  explicit ModelRig(const std::filesystem::path& storeFile, WallClock clock = systemClock());
  ~ModelRig();

  ModelRig(const ModelRig&) = delete;
  ModelRig& operator=(const ModelRig&) = delete;

  MessageBridge& bridge() { return bridge_; }
  GameModel& model() { return *model_; }

  static WallClock systemClock() { return GameWiring::wallClock; }

 private:
  MessageBridge bridge_;
  GameWiring wiring_;
  std::unique_ptr<GameModel> model_;
};

// The 60 key ids of the board's real keys, in layout order.
std::vector<std::string> boardKeyIds();

// Presses recorded so far: the sum of the per-key press counters of the record.
std::int64_t countedPresses(const GameState& state);

// Writes `state` as the saved game of `storeFile`.
void writeSavedGame(const std::filesystem::path& storeFile, const GameState& state);

}  // namespace growdeck::bench
