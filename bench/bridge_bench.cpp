#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "shell/message_bridge.h"
#include "shell/messages.h"

namespace growdeck {
namespace {

// One `key-press` from emit to the subscriber on the same thread: building the payload, queuing
// it and delivering it, without any wake-up of a sleeping event loop.
void BM_BridgeKeyPressSameThread(benchmark::State& state) {
  MessageBridge bridge;
  std::int64_t delivered = 0;
  auto unlisten = bridge.listen(messages::kKeyPress, [&](const nlohmann::json& payload) {
    benchmark::DoNotOptimize(payload);
    ++delivered;
  });
  for (auto _ : state) {
    bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyA"));
    // All posted events, not only the bridge's: Qt compacts its queue only on a full pass, and
    // a queue of delivered entries would make every later emit slower.
    QCoreApplication::sendPostedEvents();
  }
  unlisten();
  if (delivered != state.iterations()) state.SkipWithError("a key-press was not delivered");
}
BENCHMARK(BM_BridgeKeyPressSameThread);

// The real road: the key listener's emitter thread emits while the UI thread sleeps in its event
// loop; each iteration is one press from emit until the subscriber has run on the UI thread.
void BM_BridgeKeyPressFromEmitterThread(benchmark::State& state) {
  MessageBridge bridge;
  // The emitter waits on a queue as the key listener's does, rather than spinning on a core.
  std::mutex mutex;
  std::condition_variable wake;
  std::int64_t requested = 0;
  bool stop = false;
  std::int64_t delivered = 0;
  QEventLoop loop;
  auto unlisten = bridge.listen(messages::kKeyPress, [&](const nlohmann::json& payload) {
    benchmark::DoNotOptimize(payload);
    ++delivered;
    loop.quit();
  });
  std::thread emitter([&] {
    std::int64_t sent = 0;
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || requested > sent; });
      if (stop) return;
      ++sent;
      lock.unlock();
      bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyA"));
      lock.lock();
    }
  });
  for (auto _ : state) {
    const std::int64_t target = delivered + 1;
    {
      std::lock_guard lock(mutex);
      requested = target;
    }
    wake.notify_one();
    while (delivered < target) loop.exec();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  wake.notify_one();
  emitter.join();
  unlisten();
  if (delivered != state.iterations()) state.SkipWithError("a key-press was not delivered");
}
BENCHMARK(BM_BridgeKeyPressFromEmitterThread)->UseRealTime();

}  // namespace
}  // namespace growdeck
