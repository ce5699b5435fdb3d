#include "farm/game_model.h"

#include <cmath>
#include <utility>

#include "farm/harvest_rules.h"
#include "farm/new_game.h"
#include "farm/saved_game.h"

namespace growdeck {

namespace {

// Whether the store's answer holds a game: anything but null, false, 0 or an empty string.
bool holdsGame(const nlohmann::json& stored) {
  switch (stored.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return false;
    case nlohmann::json::value_t::boolean: return stored.get<bool>();
    case nlohmann::json::value_t::number_integer: return stored.get<std::int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned: return stored.get<std::uint64_t>() != 0;
    case nlohmann::json::value_t::number_float: {
      const double number = stored.get<double>();
      return number != 0 && !std::isnan(number);
    }
    case nlohmann::json::value_t::string: return !stored.get_ref<const std::string&>().empty();
    default: return true;
  }
}

}  // namespace

GameModel::GameModel(Ports ports)
    : ports_(std::move(ports)), state_(createDefaultGameState()), self_(std::make_shared<GameModel*>(this)) {
  unsubscribe_ = ports_.keyPresses.subscribe([this](const std::string& keyId) { applyKeyPress(keyId); });
  tickTimer_ = ports_.timers.startRepeating(kTickIntervalMs, [this] { tick(); });
  armPestTimer();
  autosaveTimer_ = ports_.timers.startRepeating(kAutosaveIntervalMs, [this] { saveNow(); });
  // Last, so that a store answering at once finds the model complete.
  ports_.store.load([alive = std::weak_ptr<GameModel*>(self_)](const nlohmann::json& stored) {
    if (const auto self = alive.lock()) (*self)->receiveStored(stored);
  });
}

GameModel::~GameModel() {
  ports_.timers.cancel(tickTimer_);
  ports_.timers.cancel(pestTimer_);
  ports_.timers.cancel(autosaveTimer_);
  if (unsubscribe_) unsubscribe_();
  self_.reset();
  // Until the stored game has been read the record is a stand-in; saving it would replace it.
  if (loaded_) ports_.store.save(state_);
}

void GameModel::applyKeyPress(const std::string& keyId) {
  const Millis now = ports_.clock();
  if (!loaded_) pressesBeforeLoad_.emplace_back(keyId, now);
  // The record moves through the rule and back: a press copies nothing.
  state_ = growdeck::applyKeyPress(std::move(state_), keyId, now, ports_.random, animations_, recentPressTimes_);
  if (onChange_) onChange_();
}

void GameModel::harvest(const std::string& keyId) {
  if (auto next = growdeck::harvest(state_, keyId, ports_.clock(), animations_)) replaceState(std::move(*next));
}

void GameModel::removePest(const std::string& keyId) {
  if (auto next = growdeck::removePest(state_, keyId, ports_.clock(), animations_)) replaceState(std::move(*next));
}

void GameModel::setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

void GameModel::tick() {
  const Millis now = ports_.clock();
  expireEffects(animations_, now);
  settle(now);
  if (auto next = tickTimers(state_, now)) replaceState(std::move(*next));
}

void GameModel::settle(Millis now) {
  if (auto settled = settleTimes(state_, now)) replaceState(std::move(*settled));
}

void GameModel::firePestTimer() {
  auto next = placePest(state_, ports_.clock(), ports_.random);
  armPestTimer();
  if (next) replaceState(std::move(*next));
}

void GameModel::armPestTimer() {
  pestTimer_ = ports_.timers.startOnce(pestDelay(ports_.random), [this] { firePestTimer(); });
}

void GameModel::saveNow() {
  if (loaded_) ports_.store.save(state_);
}

void GameModel::receiveStored(const nlohmann::json& stored) {
  const bool replaced = holdsGame(stored);
  std::vector<std::pair<std::string, Millis>> presses = std::exchange(pressesBeforeLoad_, {});
  loaded_ = true;
  if (!replaced) return;  // the new game already holds the presses made while waiting
  // The stored game replaces the stand-in, and the presses made while it was read are counted
  // into it at their own times, as if it had been there all along.
  state_ = migrateGameState(stored);
  if (auto settled = settleTimes(state_, ports_.clock())) state_ = std::move(*settled);
  recentPressTimes_.clear();
  for (const auto& [keyId, at] : presses) {
    state_ = growdeck::applyKeyPress(std::move(state_), keyId, at, ports_.random, animations_, recentPressTimes_);
  }
  if (onChange_) onChange_();
}

void GameModel::replaceState(GameState next) {
  state_ = std::move(next);
  if (onChange_) onChange_();
}

}  // namespace growdeck
