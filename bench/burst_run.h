#pragma once

#include <cstdint>

#include "bench/model_rig.h"

namespace growdeck::bench {

struct BurstFigures {
  std::int64_t sent = 0;
  std::int64_t counted = 0;  // presses the record gained
  double seconds = 0;        // first emit to last new record
  // From emit on the sending thread to the new record on the UI thread, over the presses counted.
  double medianLatencyUs = 0;
  double p99LatencyUs = 0;
  double peakLatencyUs = 0;
};

// Emits `presses` `key-press` events from a thread of its own, as the key listener's emitter
// does, cycling through the board's keys: as fast as the bridge takes them when `perSecond` is
// 0, else paced at that rate. Runs the UI thread's event loop until every press is counted or
// `timeoutSeconds` have passed.
BurstFigures runBurst(ModelRig& rig, std::int64_t presses, double perSecond, double timeoutSeconds = 120);

}  // namespace growdeck::bench
