#include <chrono>
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/board_scenes.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"
#include "shell/store_writer.h"
#include "ui/qt_game_store.h"

namespace growdeck {
namespace {

// A private data folder for the length of one benchmark, so no user's store is touched.
class TemporaryDataHome {
 public:
  TemporaryDataHome() : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir_.path().toUtf8()); }
  ~TemporaryDataHome() {
    if (previous_.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", previous_);
    }
  }
  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

// Turning the record into its stored form: the part of every autosave that runs on the UI thread.
void BM_SaveSerialise(benchmark::State& state) {
  const GameState game = bench::typicalGame();
  for (auto _ : state) benchmark::DoNotOptimize(toJson(game));
}
BENCHMARK(BM_SaveSerialise)->Unit(benchmark::kMicrosecond);

// What the UI thread pays for one autosave: serialise and hand the snapshot to the writer thread.
void BM_SaveOnUiThread(benchmark::State& state) {
  TemporaryDataHome home;
  const GameState game = bench::typicalGame();
  auto store = makeGameStore();
  for (auto _ : state) store->save(game);
}
BENCHMARK(BM_SaveOnUiThread)->Unit(benchmark::kMicrosecond);

// One whole save, serialised, written and synced to disk through the store's writer, in the
// data folder the program uses.
void BM_SaveToDisk(benchmark::State& state) {
  TemporaryDataHome home;
  const GameState game = bench::typicalGame();
  KeyValueStore store(defaultStorePath());
  for (auto _ : state) {
    store.set("gameState", toJson(game));
    store.save();
    store.flush();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(store.file()));
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace growdeck
