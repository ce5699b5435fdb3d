#pragma once

#include <map>
#include <memory>

#include <QObject>

#include "farm/model_ports.h"

class QTimer;

namespace growdeck {

// The game model's timers on the UI thread's event loop. Precise timers, since the growth tick
// and the pest timer are counted in whole milliseconds.
class QtTimerService final : public QObject, public TimerService {
 public:
  QtTimerService();
  ~QtTimerService() override;

  TimerId startRepeating(Millis intervalMs, std::function<void()> onTick) override;
  TimerId startOnce(Millis delayMs, std::function<void()> onFire) override;
  // Cancelling an unknown or finished timer does nothing.
  void cancel(TimerId id) override;

 private:
  TimerId start(Millis ms, bool once, std::function<void()> callback);

  std::map<TimerId, std::unique_ptr<QTimer>> timers_;
  TimerId nextId_ = 1;
};

}  // namespace growdeck
