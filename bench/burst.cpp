// 100,000 `key-press` events into the game model through the bridge, first as fast as the bridge
// takes them, then paced at 10,000 a second; prints how many were counted and how long each
// took from emit to the new record. Ends with status 1 if any press was lost.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "bench/burst_run.h"

namespace {

void print(const char* name, const growdeck::bench::BurstFigures& f) {
  std::printf(
      "%-32s sent %lld, counted %lld, lost %lld, %.2f s (%.0f presses/s); emit to new record: "
      "median %.1f us, p99 %.1f us, peak %.1f us\n",
      name, static_cast<long long>(f.sent), static_cast<long long>(f.counted),
      static_cast<long long>(f.sent - f.counted), f.seconds, f.seconds > 0 ? f.counted / f.seconds : 0.0,
      f.medianLatencyUs, f.p99LatencyUs, f.peakLatencyUs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long long presses = 100'000;
  long long paced = 20'000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--presses") == 0) presses = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--paced") == 0) paced = std::atoll(argv[i + 1]);
  }
  growdeck::bench::preferOffscreenPlatform();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  growdeck::bench::ModelRig rig(dir.filePath(QStringLiteral("store.json")).toStdString());

  const auto flatOut = growdeck::bench::runBurst(rig, presses, 0);
  print("as fast as the bridge takes them", flatOut);
  const auto tenThousand = growdeck::bench::runBurst(rig, paced, 10'000);
  print("paced at 10,000 a second", tenThousand);
  std::printf("peak RSS %lld kB\n", static_cast<long long>(growdeck::bench::peakResidentKb()));
  return flatOut.counted == flatOut.sent && tenThousand.counted == tenThousand.sent ? 0 : 1;
}
