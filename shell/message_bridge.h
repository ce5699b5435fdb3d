#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <nlohmann/json.hpp>

#include "shell/message_names.h"

namespace growdeck {

// The only road between the host and the UI: commands from the UI with answers that come
// later, and named events from the host. The bridge lives on the UI thread; everything it
// calls back runs there, one call at a time. The names are those of shell/messages.h.
class MessageBridge : public QObject {
  Q_OBJECT

 public:
  struct Answer {
    nlohmann::json value;
    std::optional<std::string> error;
  };
  // A handler that throws is answered with the exception's text as the error.
  using Handler = std::function<nlohmann::json(const nlohmann::json& args)>;
  using Unlisten = std::function<void()>;

  explicit MessageBridge(QObject* parent = nullptr);
  ~MessageBridge() override;

  void registerCommand(CommandName name, Handler handler);

  // The handler runs and the answer arrives on the UI thread after invoke has returned, never
  // inside it, so callers can rely on their own state being settled first. A name nobody
  // registered is answered with an error.
  void invoke(CommandName name, nlohmann::json args, std::function<void(const Answer&)> onAnswer);

  // Subscribes to one event name. The returned function removes the subscription; calling it
  // twice, or after the bridge is gone, does nothing.
  Unlisten listen(EventName event, std::function<void(const nlohmann::json& payload)> onEvent);

  // Safe from any thread while the bridge exists (a sender on another thread has to stop
  // before the bridge is destroyed). Delivery is queued to the UI thread, in emit order for one sending
  // thread, to every subscriber the event has when it is delivered; with none it is dropped.
  void emit(EventName event, nlohmann::json payload);

 private:
  struct Subscriptions;

  void deliver(const std::string& event, const nlohmann::json& payload);

  std::map<std::string, Handler> commands_;
  std::shared_ptr<Subscriptions> subscriptions_;
};

}  // namespace growdeck
