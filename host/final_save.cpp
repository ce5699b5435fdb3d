#include "host/final_save.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QEvent>

#include "capture/key_listener.h"
#include "shell/immediate_save.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"

namespace growdeck {
namespace {

std::mutex finishMutex;
std::function<void()> finishOnExit;
std::thread::id uiThread;

void onExit() {
  std::function<void()> finish;
  {
    std::lock_guard lock(finishMutex);
    if (std::this_thread::get_id() != uiThread) return;
    finish = std::exchange(finishOnExit, nullptr);
  }
  if (finish) finish();
}

void deliver_received_presses(MessageBridge& bridge) {
  drain_key_listener(kKeyDrainTimeout);
  // What the listener handed on waits in the event queue as deliveries to the bridge.
  QCoreApplication::sendPostedEvents(&bridge, QEvent::MetaCall);
}

}  // namespace

void finish_game(MainWindow& window, MessageBridge& bridge) {
  deliver_received_presses(bridge);
  window.destroyContent();
}

void save_game_at_exit(MessageBridge& bridge) {
  deliver_received_presses(bridge);
  saveImmediately();
}

void arm_finish_on_exit(std::function<void()> finish) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(onExit); });
  std::lock_guard lock(finishMutex);
  uiThread = std::this_thread::get_id();
  finishOnExit = std::move(finish);
}

void disarm_finish_on_exit() {
  std::lock_guard lock(finishMutex);
  finishOnExit = nullptr;
}

}  // namespace growdeck
