#include "ui/qt_game_store.h"

#include <optional>
#include <thread>
#include <utility>

#include <QMetaObject>
#include <QObject>

#include "farm/saved_game.h"
#include "shell/key_value_store.h"
#include "shell/save_outcome.h"

namespace growdeck {

namespace {

constexpr const char* kGameStateKey = "gameState";

class QtGameStore final : public GameStore {
 public:
  explicit QtGameStore(std::filesystem::path file) : store_(std::move(file)) {}
  // The read is waited for: it touches the store, which goes with this.
  ~QtGameStore() override {
    if (reader_.joinable()) reader_.join();
  }

  void load(std::function<void(const nlohmann::json& stored)> answer) override {
    if (reader_.joinable()) reader_.join();
    // Read and parsed on a thread of its own, so that the UI thread goes on at once (and
    // starts the key listener: presses made meanwhile are counted into the game once it is
    // there). The store is not touched on the UI thread before the answer: the model saves
    // only after it. The answer comes from the event loop, never from inside the call; one
    // still queued when the store goes away is dropped together with answerContext_.
    reader_ = std::thread([this, answer = std::move(answer)]() mutable {
      auto stored = store_.take(kGameStateKey);
      // A game is an object. Anything else in its place (an array, a number, a string) is
      // kept for the user to look at, like a file that cannot be read, before a new game is
      // saved over it.
      if (stored && !stored->is_object() && !stored->is_null()) {
        store_.setAside("holds a gameState that is not a game");
        stored.reset();
      }
      QMetaObject::invokeMethod(
          &answerContext_,
          [answer = std::move(answer), stored = std::move(stored)] { answer(stored ? *stored : nlohmann::json(nullptr)); },
          Qt::QueuedConnection);
    });
  }

  // A game the last save already wrote is not written again: an idle farm would otherwise
  // serialise and sync the same file every autosave. After a failed save it is, so that
  // saving resumes once the disk takes it again.
  void save(const GameState& state) override {
    if (lastHandedOver_ == state && !lastSaveFailed()) return;
    store_.set(kGameStateKey, toJson(state));
    store_.save();
    lastHandedOver_.emplace(state);
  }

  void flush() override { store_.flush(); }

 private:
  KeyValueStore store_;
  QObject answerContext_;
  std::thread reader_;
  std::optional<GameState> lastHandedOver_;
};

}  // namespace

std::unique_ptr<GameStore> makeGameStore() { return makeGameStore(defaultStorePath()); }

std::unique_ptr<GameStore> makeGameStore(const std::filesystem::path& file) {
  return std::make_unique<QtGameStore>(file);
}

}  // namespace growdeck
