#include <functional>

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/board_scenes.h"
#include "farm/board_layout.h"
#include "view/farm_frame.h"
#include "view/frame_buffer.h"

// Emoji bitmaps are cached for the life of the process at the pixel ratio of their first use,
// as on screen; for exact figures run each ratio in a process of its own
// (--benchmark_filter='ratio:1$' and then 'ratio:2$').
namespace growdeck {
namespace {

enum class Scene { WorstCase, Typical, Heatmap };

// Frames as the board widget paints them: a fresh painter on a translucent backing store of the
// board's size at the display's pixel ratio, the board drawn through its frame buffer, the wall
// clock one display interval further each frame, the effect registry kept as the scene wants
// it between frames.
void BM_FarmFrame(benchmark::State& state, Scene scene) {
  const double ratio = static_cast<double>(state.range(0));
  Millis wall = bench::kSceneEpoch;
  double monotonic = 5'000;
  FarmFrame frame({[&] { return wall; }, [&] { return monotonic; }});
  const GameState game = scene == Scene::WorstCase ? bench::worstCaseGame() : bench::typicalGame();
  Animations animations;
  frame.setGameState(&game);
  frame.setAnimations(&animations);
  if (scene == Scene::Heatmap) frame.setViewMode(ViewMode::Heatmap);
  QImage surface(static_cast<int>(kBoardWidth * ratio), static_cast<int>(kBoardHeight * ratio),
                 QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::transparent);
  // Drawn as the board widget draws: into a buffer on a pool thread, then copied.
  FrameBuffer buffer;
  const QRect boardRect(0, 0, static_cast<int>(kBoardWidth), static_cast<int>(kBoardHeight));
  // The first frame fills the emoji caches; the figures are for the frames after it.
  {
    QPainter window(&surface);
    buffer.paint(window, boardRect, boardRect.size(), [&](QPainter& painter) { frame.drawFrame(painter); });
  }

  for (auto _ : state) {
    state.PauseTiming();
    wall += bench::kFrameIntervalMs;
    monotonic += bench::kFrameIntervalMs;
    if (scene == Scene::WorstCase) {
      bench::keepEveryEffectRunning(animations, game, wall);
    } else if (scene == Scene::Typical) {
      bench::typeAtOrdinarySpeed(animations, game, wall);
    }
    state.ResumeTiming();
    QPainter window(&surface);
    buffer.paint(window, boardRect, boardRect.size(), [&](QPainter& painter) { benchmark::DoNotOptimize(frame.drawFrame(painter)); });
  }
  state.SetLabel(scene == Scene::WorstCase ? "60 ripe golden plots with pests, pulses, bursts, puffs"
                 : scene == Scene::Typical ? "played game, ordinary typing"
                                           : "heatmap of a played game");
}

// Qt's raster engine may hand large fills to worker threads and wait for them, so the CPU time
// is the whole process's, not only the painting thread's.
BENCHMARK_CAPTURE(BM_FarmFrame, worst, Scene::WorstCase)->ArgName("ratio")->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FarmFrame, typical, Scene::Typical)->ArgName("ratio")->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
// The heatmap is drawn only when something changes, so one frame's cost is paid per change.
BENCHMARK_CAPTURE(BM_FarmFrame, heatmap, Scene::Heatmap)->ArgName("ratio")->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace growdeck
