// Memory over a long day: one million key presses through the bridge into the game model, then
// a simulated hour of farm frames at 60 Hz on a manual clock (typing, a harvest burst and a
// pest-removal puff every few seconds across all hundred crops, a perspective flip every
// minute). Prints resident memory before and after each; asserts nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "bench/board_scenes.h"
#include "bench/burst_run.h"
#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "view/farm_view.h"

namespace {

using namespace growdeck;

void report(const char* phase, long long beforeKb, long long afterKb) {
  std::printf("%-44s RSS before %lld kB, after %lld kB, growth %+lld kB\n", phase, beforeKb, afterKb,
              afterKb - beforeKb);
  std::fflush(stdout);
}

void pressesThroughTheBridge(long long presses) {
  QTemporaryDir dir;
  bench::ModelRig rig(dir.filePath(QStringLiteral("store.json")).toStdString());
  // In steps, as a typist would: the queue never holds more than one step, so what is measured
  // is the model and the bridge rather than a backlog.
  constexpr long long kStep = 10'000;
  // The first steps grow the event queue and the allocator's pools to their working size.
  for (int warmUp = 0; warmUp < 3; ++warmUp) bench::runBurst(rig, kStep, 0);
  const long long before = bench::residentKb();
  long long lost = 0;
  for (long long done = 0; done < presses; done += kStep) {
    const auto figures = bench::runBurst(rig, std::min(kStep, presses - done), 0);
    lost += figures.sent - figures.counted;
    // A leak climbs step after step; the allocator's own settling stops early.
    if ((done + kStep) % (presses / 10 > 0 ? presses / 10 : kStep) == 0) {
      std::printf("  after %lld presses: RSS %lld kB\n", done + kStep, static_cast<long long>(bench::residentKb()));
    }
  }
  const long long after = bench::residentKb();
  std::printf("%lld presses through the bridge, %lld lost\n", presses, lost);
  report("presses:", before, after);
}

void hourOfFrames(long long frames, double ratio) {
  Millis wall = bench::kSceneEpoch;
  double monotonic = 5'000;
  FarmView frame({[&] { return wall; }, [&] { return monotonic; }});
  const GameState game = bench::typicalGame(wall);
  Animations animations;
  frame.setGameState(&game);
  frame.setAnimations(&animations);
  QImage surface(static_cast<int>(kBoardWidth * ratio), static_cast<int>(kBoardHeight * ratio),
                 QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  const auto keys = bench::boardKeyIds();
  const auto crops = cropCatalogue();

  long long before = 0;
  const long long kWarmUpFrames = std::min(600LL, frames);
  for (long long f = 0; f < frames + kWarmUpFrames; ++f) {
    if (f == kWarmUpFrames) before = bench::residentKb();
    if (f > kWarmUpFrames && (f - kWarmUpFrames) % (frames / 6 > 0 ? frames / 6 : 1) == 0) {
      std::printf("  after %lld frames: RSS %lld kB\n", f - kWarmUpFrames, static_cast<long long>(bench::residentKb()));
    }
    // 60 Hz: 16.67 ms a frame on average.
    wall = bench::kSceneEpoch + f * 1000 / 60;
    monotonic = 5'000 + static_cast<double>(f) * 1000.0 / 60.0;
    bench::typeAtOrdinarySpeed(animations, game, wall);
    if (f % 180 == 0) {
      const auto n = static_cast<std::size_t>(f / 180);
      const std::string& key = keys[n % keys.size()];
      animations.recentHarvests[key] = wall;
      animations.harvestFruits[key] = std::string(crops[n % crops.size()].id);
      animations.harvestGolden[key] = n % 7 == 0;
      animations.recentPestRemovals[keys[(n + 17) % keys.size()]] = wall;
    }
    if (f % 3600 == 1800) frame.setFlipX(!frame.flipX());
    QPainter painter(&surface);
    frame.drawFrame(painter);
  }
  const long long after = bench::residentKb();
  std::printf("%lld frames (%.1f simulated minutes) at pixel ratio %g\n", frames, frames / 3600.0, ratio);
  report("frames:", before, after);
}

}  // namespace

int main(int argc, char** argv) {
  long long presses = 1'000'000;
  long long frames = 60LL * 60 * 60;
  double ratio = 1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--presses") == 0) presses = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--ratio") == 0) ratio = std::atof(argv[i + 1]);
  }
  bench::preferOffscreenPlatform();
  QApplication app(argc, argv);
  const long long start = bench::residentKb();
  pressesThroughTheBridge(presses);
  hourOfFrames(frames, ratio);
  std::printf("whole run: RSS at start %lld kB, at end %lld kB, peak %lld kB\n", start,
              static_cast<long long>(bench::residentKb()), static_cast<long long>(bench::peakResidentKb()));
  return 0;
}
