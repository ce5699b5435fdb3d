#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "farm/animations.h"
#include "farm/game_state.h"
#include "farm/growth_rules.h"
#include "farm/model_ports.h"

namespace growdeck {

inline constexpr Millis kAutosaveIntervalMs = 10000;

// The UI's owner of the game: it holds the current record, the effect registry and the
// overwork window, applies every rule to the latest record, and keeps the saved game in step.
// It reaches the clock, randomness, timers, the store and key presses only through its ports,
// so that tests can run it on a manual clock.
class GameModel {
 public:
  struct Ports {
    WallClock clock;
    UniformRandom random;
    TimerService& timers;
    GameStore& store;
    KeyPressSource& keyPresses;
  };

  // Subscribes to key presses, starts the growth tick, the pest timer and the autosave, and
  // asks the store for the saved game.
  explicit GameModel(Ports ports);
  // Stops the timers and the subscription, then saves once more if the saved game was read.
  ~GameModel();

  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  const GameState& gameState() const { return state_; }
  // Shared with the farm frame, which reads it; the growth tick expires its entries.
  const Animations& animations() const { return animations_; }
  bool loaded() const { return loaded_; }

  void applyKeyPress(const std::string& keyId);
  void harvest(const std::string& keyId);
  void removePest(const std::string& keyId);

  // Saves now, as the autosave would (nothing before the stored game has been read): for a
  // session that is ending, which may not wait for the next autosave.
  void saveNow();

  // Called after the record has been replaced by a new one, and only then.
  void setOnChange(std::function<void()> onChange);

 private:
  void tick();
  void firePestTimer();
  void armPestTimer();
  void receiveStored(const nlohmann::json& stored);
  void settle(Millis now);
  void replaceState(GameState next);

  Ports ports_;
  GameState state_;
  Animations animations_;
  RecentPressTimes recentPressTimes_;
  bool loaded_ = false;
  // Presses made before the stored game was read, with their times, to count into it.
  std::vector<std::pair<std::string, Millis>> pressesBeforeLoad_;
  std::function<void()> onChange_;
  std::function<void()> unsubscribe_;
  TimerId tickTimer_ = 0;
  TimerId pestTimer_ = 0;
  TimerId autosaveTimer_ = 0;
  // The store may answer after the model is gone; the answer checks this first.
  std::shared_ptr<GameModel*> self_;
};

}  // namespace growdeck
