#pragma once

#include <functional>
#include <memory>

#include "host/step_aside.h"

namespace growdeck {

// Follows the window manager's active window (_NET_ACTIVE_WINDOW) and whether it is full
// screen (_NET_WM_STATE_FULLSCREEN), through property and structure events on a connection to
// the X server of its own, read on the UI thread through a socket notifier: nothing is polled.
class ActiveWindowWatch {
 public:
  // Calls onChange on the UI thread with the active window at start and whenever it, its state
  // or its place changes. Null when there is no X display to follow.
  static std::unique_ptr<ActiveWindowWatch> start(std::function<void(const ActiveWindow&)> onChange);
  virtual ~ActiveWindowWatch() = default;
};

}  // namespace growdeck
