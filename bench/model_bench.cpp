#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/board_scenes.h"
#include "bench/model_rig.h"

namespace growdeck {
namespace {

// One key press applied by the game model to a played game, at five presses a second of a
// manual clock so that no plot is overworked: the growth rules, the counters, the daily entry,
// the effect registry and the change notice.
void BM_ApplyKeyPress(benchmark::State& state) {
  QTemporaryDir dir;
  const auto storeFile = dir.filePath(QStringLiteral("store.json")).toStdString();
  Millis now = bench::kSceneEpoch;
  bench::writeSavedGame(storeFile, bench::typicalGame(now));
  bench::ModelRig rig(storeFile, [&] { return now; });
  std::int64_t changes = 0;
  rig.model().setOnChange([&] { ++changes; });
  const auto keys = bench::boardKeyIds();
  std::size_t next = 0;
  for (auto _ : state) {
    now += 200;
    rig.model().applyKeyPress(keys[next]);
    next = (next + 1) % keys.size();
  }
  rig.model().setOnChange({});
  if (changes != state.iterations()) state.SkipWithError("a key press did not make a new record");
}
BENCHMARK(BM_ApplyKeyPress);

}  // namespace
}  // namespace growdeck
