#include "ui/qt_game_store.h"

#include <utility>

#include <QObject>
#include <QTimer>

#include "farm/saved_game.h"
#include "shell/key_value_store.h"

namespace growdeck {

namespace {

constexpr const char* kGameStateKey = "gameState";

class QtGameStore final : public GameStore {
 public:
  explicit QtGameStore(std::filesystem::path file) : store_(std::move(file)) {}

  void load(std::function<void(const nlohmann::json& stored)> answer) override {
    // Answered from the event loop, never from inside the call; an answer still queued when
    // the store goes away is dropped together with answerContext_.
    QTimer::singleShot(0, &answerContext_, [this, answer = std::move(answer)] {
      auto stored = store_.get(kGameStateKey);
      // A game is an object. Anything else in its place (an array, a number, a string) is
      // kept for the user to look at, like a file that cannot be read, before a new game is
      // saved over it.
      if (stored && !stored->is_object() && !stored->is_null()) {
        store_.setAside("holds a gameState that is not a game");
        stored.reset();
      }
      answer(stored ? *stored : nlohmann::json(nullptr));
    });
  }

  void save(const GameState& state) override {
    store_.set(kGameStateKey, toJson(state));
    store_.save();
  }

  void flush() override { store_.flush(); }

 private:
  KeyValueStore store_;
  QObject answerContext_;
};

}  // namespace

std::unique_ptr<GameStore> makeGameStore() { return makeGameStore(defaultStorePath()); }

std::unique_ptr<GameStore> makeGameStore(const std::filesystem::path& file) {
  return std::make_unique<QtGameStore>(file);
}

}  // namespace growdeck
