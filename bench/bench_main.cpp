#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

// The bridge needs an event loop and the frame needs fonts, so one application object lives for
// the whole run.
int main(int argc, char** argv) {
  growdeck::bench::preferOffscreenPlatform();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
