#include "shell/message_bridge.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <QMetaObject>

namespace growdeck {

struct MessageBridge::Subscriptions {
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<std::function<void(const nlohmann::json&)>> onEvent;
  };
  std::map<std::string, std::vector<Entry>, std::less<>> byEvent;
  std::uint64_t nextId = 1;

  void remove(const std::string& event, std::uint64_t id) {
    auto found = byEvent.find(event);
    if (found == byEvent.end()) return;
    auto& entries = found->second;
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    if (entries.empty()) byEvent.erase(found);
  }

  bool contains(const std::string& event, std::uint64_t id) const {
    auto found = byEvent.find(event);
    if (found == byEvent.end()) return false;
    for (const auto& e : found->second)
      if (e.id == id) return true;
    return false;
  }
};

MessageBridge::MessageBridge(QObject* parent) : QObject(parent), subscriptions_(std::make_shared<Subscriptions>()) {}

MessageBridge::~MessageBridge() = default;

void MessageBridge::registerCommand(CommandName name, Handler handler) {
  commands_.insert_or_assign(std::string(name.text), std::move(handler));
}

void MessageBridge::invoke(CommandName command, nlohmann::json args, std::function<void(const Answer&)> onAnswer) {
  QMetaObject::invokeMethod(
      this,
      [this, name = std::string(command.text), args = std::move(args), onAnswer = std::move(onAnswer)] {
        Answer answer;
        auto found = commands_.find(name);
        if (found == commands_.end()) {
          answer.error = "unknown command: " + name;
        } else {
          try {
            answer.value = found->second(args);
          } catch (const std::exception& e) {
            answer.error = e.what();
          } catch (...) {
            answer.error = "command failed: " + name;
          }
        }
        if (onAnswer) onAnswer(answer);
      },
      Qt::QueuedConnection);
}

MessageBridge::Unlisten MessageBridge::listen(EventName name, std::function<void(const nlohmann::json&)> onEvent) {
  std::string event(name.text);
  const std::uint64_t id = subscriptions_->nextId++;
  subscriptions_->byEvent[event].push_back(
      {id, std::make_shared<std::function<void(const nlohmann::json&)>>(std::move(onEvent))});
  std::weak_ptr<Subscriptions> weak = subscriptions_;
  return [weak, event, id] {
    if (auto subscriptions = weak.lock()) subscriptions->remove(event, id);
  };
}

void MessageBridge::emit(EventName name, nlohmann::json payload) {
  QMetaObject::invokeMethod(
      this, [this, event = std::string(name.text), payload = std::move(payload)] { deliver(event, payload); },
      Qt::QueuedConnection);
}

void MessageBridge::deliver(const std::string& event, const nlohmann::json& payload) {
  auto found = subscriptions_->byEvent.find(event);
  if (found == subscriptions_->byEvent.end()) return;
  // A subscriber may subscribe or unsubscribe others while it runs; work on a snapshot and skip
  // entries removed in the meantime, so nobody is called after unlistening.
  const auto snapshot = found->second;
  auto keepAlive = subscriptions_;
  for (const auto& entry : snapshot) {
    if (!keepAlive->contains(event, entry.id)) continue;
    (*entry.onEvent)(payload);
  }
}

}  // namespace growdeck
