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
      answer(stored ? *stored : nlohmann::json(nullptr));
    });
  }

  void save(const GameState& state) override {
    store_.set(kGameStateKey, toJson(state));
    store_.save();
  }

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
