#pragma once

#include <chrono>
#include <functional>

#include <QCoreApplication>

namespace growdeck::test {

// Runs the UI thread's queued work once.
inline void drainEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Runs the event loop until done() holds or the time is up; returns done(). Timers fire only
// from the event loop, so tests that wait for one spin it here.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}

// Runs the event loop for the given time, whatever happens.
inline void spinFor(std::chrono::milliseconds time) {
  spinUntil([] { return false; }, time);
}

}  // namespace growdeck::test
