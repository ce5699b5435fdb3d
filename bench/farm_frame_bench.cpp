// The cost of one farm frame at pixel ratio 1: a quiet new game, and the worst case of every
// plot ripe and golden with a pest while harvest bursts run.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "farm/board_layout.h"
#include "view/farm_frame.h"

namespace {

using namespace growdeck;

GameState board(bool busy) {
  GameState state;
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    Cell cell;
    cell.keyCode = std::string(slot.keyCode);
    cell.label = std::string(slot.label);
    cell.row = row;
    cell.col = col;
    cell.width = slot.width;
    if (busy) {
      cell.stage = Stage::Fruit;
      cell.cropId = "unicorn";
      cell.isGolden = true;
      cell.hasPest = true;
    }
    state.cells[cell.keyCode] = cell;
  });
  return state;
}

void drawFrames(benchmark::State& bench, bool busy) {
  GameState state = board(busy);
  Animations animations;
  Millis now = 1'700'000'000'000;
  FarmFrame frame({[&] { return now; }, [] { return 1.0; }});
  frame.setGameState(&state);
  frame.setAnimations(&animations);
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : bench) {
    if (busy) {
      // Keep every burst young so that each frame draws them all.
      for (const auto& [key, cell] : state.cells) {
        animations.recentHarvests[key] = now - 500;
        animations.harvestFruits[key] = "apple";
        animations.harvestGolden[key] = true;
      }
    }
    QPainter painter(&image);
    frame.drawFrame(painter);
    now += 16;
  }
}

void quietFrame(benchmark::State& bench) { drawFrames(bench, false); }
void worstCaseFrame(benchmark::State& bench) { drawFrames(bench, true); }

BENCHMARK(quietFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(worstCaseFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
