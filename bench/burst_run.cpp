#include "bench/burst_run.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <nlohmann/json.hpp>

#include "shell/messages.h"

namespace growdeck::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nanosNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

BurstFigures runBurst(ModelRig& rig, std::int64_t presses, double perSecond, double timeoutSeconds) {
  const std::vector<std::string> keys = boardKeyIds();
  const std::int64_t base = countedPresses(rig.model().gameState());
  const auto n = static_cast<std::size_t>(presses);
  // Written before the run by one thread each, read after the emitter has been joined.
  std::vector<std::int64_t> emittedAt(n, 0);
  std::vector<std::int64_t> recordedAt(n, 0);
  std::size_t recorded = 0;

  rig.model().setOnChange([&] {
    const auto now = nanosNow();
    const auto counted = static_cast<std::size_t>(
        std::clamp<std::int64_t>(countedPresses(rig.model().gameState()) - base, 0, presses));
    // Presses arrive in emit order, so the record's count says which presses it holds.
    for (; recorded < counted; ++recorded) recordedAt[recorded] = now;
  });

  std::thread emitter([&] {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      if (perSecond > 0) {
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * i / perSecond)));
      }
      emittedAt[i] = nanosNow();
      rig.bridge().emit(messages::kKeyPress, messages::keyPressPayload(keys[i % keys.size()]));
    }
  });

  QElapsedTimer waited;
  waited.start();
  // The growth tick wakes the loop at least once a second, so the time limit is checked.
  while (recorded < n && waited.elapsed() < timeoutSeconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  emitter.join();
  // Events still queued when time ran out would reach a callback whose captures are gone.
  rig.model().setOnChange({});
  QCoreApplication::processEvents();

  BurstFigures figures;
  figures.sent = presses;
  figures.counted = countedPresses(rig.model().gameState()) - base;
  if (recorded == 0) return figures;
  std::vector<double> latencies(recorded);
  for (std::size_t i = 0; i < recorded; ++i) latencies[i] = static_cast<double>(recordedAt[i] - emittedAt[i]) / 1000;
  figures.seconds = static_cast<double>(recordedAt[recorded - 1] - emittedAt[0]) / 1e9;
  std::sort(latencies.begin(), latencies.end());
  figures.medianLatencyUs = latencies[latencies.size() / 2];
  figures.p99LatencyUs = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  figures.peakLatencyUs = latencies.back();
  return figures;
}

}  // namespace growdeck::bench
