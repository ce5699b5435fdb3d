#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "farm/game_state.h"
#include "farm/time.h"

// What the game model needs from the world around it. The UI implements these with Qt;
// tests implement them with a manual clock, scripted randomness and in-memory stores.
namespace growdeck {

// The wall clock, in milliseconds since the epoch.
using WallClock = std::function<Millis()>;

// A uniform random number in [0, 1).
using UniformRandom = std::function<double()>;

using TimerId = int;

class TimerService {
 public:
  virtual ~TimerService() = default;
  virtual TimerId startRepeating(Millis intervalMs, std::function<void()> onTick) = 0;
  virtual TimerId startOnce(Millis delayMs, std::function<void()> onFire) = 0;
  virtual void cancel(TimerId id) = 0;
};

// The saved game as the model sees it.
class GameStore {
 public:
  virtual ~GameStore() = default;
  // Asks for the stored `gameState`. The answer comes later, on the model's thread, with the
  // stored value, or null when there is none. A read that fails is never answered.
  virtual void load(std::function<void(const nlohmann::json& stored)> answer) = 0;
  // Stores `state` under `gameState` and writes the file, without waiting for the disk.
  virtual void save(const GameState& state) = 0;
  // Returns once every save made so far has reached the disk (or failed). Stores that keep
  // nothing on disk have nothing to wait for.
  virtual void flush() {}
};

// The `key-press` event stream.
class KeyPressSource {
 public:
  virtual ~KeyPressSource() = default;
  // Calls onPress with the key id of every press, on the model's thread, until the returned
  // function is called.
  virtual std::function<void()> subscribe(std::function<void(const std::string& keyId)> onPress) = 0;
};

}  // namespace growdeck
