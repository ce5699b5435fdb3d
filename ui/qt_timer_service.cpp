#include "ui/qt_timer_service.h"

#include <algorithm>
#include <limits>

#include <QTimer>

namespace growdeck {

QtTimerService::QtTimerService() = default;

QtTimerService::~QtTimerService() = default;

TimerId QtTimerService::startRepeating(Millis intervalMs, std::function<void()> onTick) {
  return start(intervalMs, false, std::move(onTick));
}

TimerId QtTimerService::startOnce(Millis delayMs, std::function<void()> onFire) {
  return start(delayMs, true, std::move(onFire));
}

TimerId QtTimerService::start(Millis ms, bool once, std::function<void()> callback) {
  const TimerId id = nextId_++;
  auto timer = std::make_unique<QTimer>();
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(once);
  timer->setInterval(static_cast<int>(std::clamp<Millis>(ms, 0, std::numeric_limits<int>::max())));
  QObject::connect(timer.get(), &QTimer::timeout, this, [this, id, once, callback = std::move(callback)] {
    // A one-shot timer is forgotten before its callback runs, so the callback may start the
    // next one (the pest timer re-arms itself) without its id being cancelled afterwards. The
    // QTimer itself is deleted later, as it is still emitting.
    if (once) {
      auto found = timers_.find(id);
      if (found != timers_.end()) {
        found->second.release()->deleteLater();
        timers_.erase(found);
      }
    }
    callback();
  });
  timer->start();
  timers_.emplace(id, std::move(timer));
  return id;
}

void QtTimerService::cancel(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second->stop();
  // The timer may be the one whose callback is running right now.
  found->second.release()->deleteLater();
  timers_.erase(found);
}

}  // namespace growdeck
