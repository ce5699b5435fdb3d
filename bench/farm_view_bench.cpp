#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include "bench/board_scenes.h"
#include "farm/board_layout.h"
#include "view/characters.h"
#include "view/farm_view.h"
#include "view/render_cache/frame_buffer.h"

// Emoji bitmaps outside the farm view's own set are cached for the life of the process at the
// pixel ratio of their first use, as on screen; for exact figures run each ratio in a process of
// its own (--benchmark_filter='ratio_tenths:10/' and then 'ratio_tenths:20/').
namespace growdeck {
namespace {

enum class Scene { WorstCase, EveryPlotPulsing, Typical, Ripe, Golden, Heatmap, HeatmapNewMaximum };

// The key whose count a heatmap frame raises: one in the middle of the board, or the most
// pressed one, whose new count changes every column.
std::string heatmapKey(const GameState& game, Scene scene) {
  if (scene != Scene::HeatmapNewMaximum) return "KeyG";
  std::string top;
  std::int64_t most = -1;
  for (const auto& [key, count] : game.totalKeyPresses)
    if (count > most) top = key, most = count;
  return top;
}

// Three characters strolling over the board with their animations decoded, as after a few
// minutes of use: the clock runs from half a minute before the scene's start, every spawn
// draw succeeds, and the decoding threads are waited for.
void bringThreeCharacters(BoardCharacters& characters, Millis& wall, Millis sceneStart) {
  FrameContext context;
  for (wall = sceneStart - 30'000; wall < sceneStart; wall += bench::kFrameIntervalMs) {
    context.now = wall;
    characters.framePass(context);
  }
  const auto loaded = [&] {
    for (const Character& c : characters.characters().characters())
      if (!characters.library().isLoaded(c.animationIndex)) return false;
    return true;
  };
  for (int attempt = 0; attempt < 1000 && !loaded(); ++attempt) {
    characters.prepareSprites(1);  // asks for the animations, which starts their loading
    QThread::msleep(10);
  }
  wall = sceneStart;
}

// Frames as the board widget paints them: a fresh painter on a translucent backing store of the
// board's size at the display's pixel ratio, the frame prepared for its moment and then drawn
// through the frame buffer, the wall clock one display interval further each frame, the effect
// registry kept as the scene wants it between frames, the characters moved before the frame
// and painted over the board. The argument is the pixel ratio in tenths; a ratio that is not
// whole is the board shown scaled on an unscaled display, as the window shows it by default
// (672 x 378 in a window about 1.1 times as large).
void BM_FarmView(benchmark::State& state, Scene scene) {
  const double tenths = static_cast<double>(state.range(0)) / 10;
  const double ratio = std::floor(tenths);
  const double shownScale = tenths / ratio;
  Millis wall = bench::kSceneEpoch;
  double monotonic = 5'000;
  const bool worst = scene == Scene::WorstCase || scene == Scene::EveryPlotPulsing;
  const bool walking = scene == Scene::WorstCase || scene == Scene::Golden;
  FarmView frame({[&] { return wall; }, [&] { return monotonic; }});
  BoardCharacters characters([&] { return wall; }, [] { return 0.3; });
  if (walking) bringThreeCharacters(characters, wall, bench::kSceneEpoch);
  GameState game = worst                   ? bench::worstCaseGame()
                   : scene == Scene::Ripe   ? bench::everyPlotRipe(false)
                   : scene == Scene::Golden ? bench::everyPlotRipe(true)
                                            : bench::typicalGame();
  Animations animations;
  frame.setGameState(&game);
  frame.setAnimations(&animations);
  const bool heatmap = scene == Scene::Heatmap || scene == Scene::HeatmapNewMaximum;
  if (heatmap) frame.setViewMode(ViewMode::Heatmap);
  const std::string pressedKey = heatmapKey(game, scene);
  const QRect boardRect(0, 0, static_cast<int>(std::ceil(kBoardWidth * shownScale)),
                        static_cast<int>(std::ceil(kBoardHeight * shownScale)));
  QImage surface(static_cast<int>(boardRect.width() * ratio), static_cast<int>(boardRect.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::transparent);
  // Drawn as the board widget draws: into a buffer on a pool thread, then copied.
  FrameBuffer buffer;
  const auto drawOneFrame = [&] {
    frame.prepare();
    if (walking) {
      characters.framePass(frame.frameContext());
      characters.prepareSprites(shownScale * ratio);
    }
    QPainter window(&surface);
    buffer.paint(window, boardRect, boardRect.size(), [&](QPainter& painter) {
      painter.scale(shownScale, shownScale);
      frame.paint(painter);
      characters.paint(painter);
    });
  };
  // The first frame fills the emoji caches; the figures are for the frames after it.
  drawOneFrame();

  for (auto _ : state) {
    state.PauseTiming();
    wall += bench::kFrameIntervalMs;
    monotonic += bench::kFrameIntervalMs;
    if (scene == Scene::WorstCase) {
      bench::keepEveryEffectRunning(animations, game, wall, false);
    } else if (scene == Scene::EveryPlotPulsing) {
      bench::keepEveryEffectRunning(animations, game, wall, true);
    } else if (scene == Scene::Typical) {
      bench::typeAtOrdinarySpeed(animations, game, wall);
    } else if (heatmap) {
      game.totalKeyPresses[pressedKey] += 1;
    }
    state.ResumeTiming();
    drawOneFrame();
  }
  state.SetLabel(scene == Scene::WorstCase          ? "60 ripe golden plots with pests, bursts, puffs; 3 characters"
                 : scene == Scene::EveryPlotPulsing ? "the same with every plot pulsing, no characters"
                 : scene == Scene::Typical          ? "played game, ordinary typing"
                 : scene == Scene::Ripe             ? "every plot ripe"
                 : scene == Scene::Golden           ? "every plot ripe, golden, under a pest; 3 characters"
                 : scene == Scene::Heatmap          ? "heatmap of a played game, a key pressed"
                                                    : "heatmap of a played game, a new maximum");
}

// Qt's raster engine may hand large fills to worker threads and wait for them, so the CPU time
// is the whole process's, not only the painting thread's.
BENCHMARK_CAPTURE(BM_FarmView, worst, Scene::WorstCase)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
// Beyond any typing (sixty keys within 200 ms), kept to watch the cost of the pulse itself.
BENCHMARK_CAPTURE(BM_FarmView, every_plot_pulsing, Scene::EveryPlotPulsing)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
// The boards users reach most: every plot ripe (a farm left alone), and golden under pests with
// characters walking; also as the window shows them by default, scaled about 1.1 times.
BENCHMARK_CAPTURE(BM_FarmView, ripe, Scene::Ripe)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(11)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FarmView, golden, Scene::Golden)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(11)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FarmView, typical, Scene::Typical)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
// The heatmap is drawn only when something changes, so one frame's cost is paid per change: a
// key pressed redraws its column and those overlapping it; a new largest count, every column.
BENCHMARK_CAPTURE(BM_FarmView, heatmap, Scene::Heatmap)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FarmView, heatmap_new_maximum, Scene::HeatmapNewMaximum)
    ->ArgName("ratio_tenths")
    ->Arg(10)
    ->Arg(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace growdeck
