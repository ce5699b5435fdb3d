/*
 * Builds benchmark boards from the default new game by overwriting every non-spacer cell, and
 * stages the animation registry so that effects keep running from frame to frame. Spacer cells,
 * known by their key prefix, are skipped throughout, and crops, counters and staggers follow the
 * iteration order of state.cells.
 */
#include "bench/board_scenes.h"

#include <string>
#include <vector>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "farm/daily_stats.h"
#include "farm/new_game.h"

namespace growdeck::bench {
namespace {

bool isSpacer(const std::string& key) { return key.rfind(kSpacerPrefix, 0) == 0; }

std::vector<std::string> realKeys(const GameState& state) {
  std::vector<std::string> keys;
  for (const auto& [key, cell] : state.cells)
    if (!isSpacer(key)) keys.push_back(key);
  return keys;
}

}  // namespace

GameState everyPlotRipe(bool goldenWithPests) {
  GameState state = createDefaultGameState();
  const auto crops = cropCatalogue();
  std::size_t index = 0;
  for (auto& [key, cell] : state.cells) {
    if (isSpacer(key)) continue;
    cell.stage = Stage::Fruit;
    cell.hitCount = 38;
    // Taking the index modulo the catalogue size gives each plot a different crop only while the
    // catalogue has at least as many crops as there are plots.
    cell.cropId = std::string(crops[index++ % crops.size()].id);
    cell.isGolden = goldenWithPests;
    cell.hasPest = goldenWithPests;
    if (goldenWithPests) cell.pestSince = kSceneEpoch;
  }
  return state;
}

GameState worstCaseGame() { return everyPlotRipe(true); }

GameState typicalGame(Millis now) {
  GameState state = createDefaultGameState();
  const auto crops = cropCatalogue();
  std::size_t index = 0;
  for (auto& [key, cell] : state.cells) {
    if (isSpacer(key)) continue;
    // Of every ten real plots, two stay empty, two are watering, two sprouting, three are trees
    // and one is ripe.
    switch (index % 10) {
      case 0:
      case 1:
        cell.stage = Stage::Empty;
        cell.hitCount = 3;
        break;
      case 2:
      case 3:
        cell.stage = Stage::Watering;
        cell.hitCount = 6;
        break;
      case 4:
      case 5:
        cell.stage = Stage::Sprout;
        cell.hitCount = 11;
        break;
      case 6:
      case 7:
      case 8:
        cell.stage = Stage::Tree;
        cell.hitCount = 25;
        break;
      case 9:
        cell.stage = Stage::Fruit;
        cell.hitCount = 38;
        cell.cropId = std::string(crops[(index * 7) % crops.size()].id);
        break;
    }
    ++index;
  }
  // KeyG is golden only if the cycle above left it ripe.
  state.cells["KeyG"].isGolden = state.cells["KeyG"].stage == Stage::Fruit;
  state.cells["KeyT"].hasPest = true;
  state.cells["KeyT"].pestSince = now;
  state.cells["KeyQ"].stage = Stage::Fallow;
  state.cells["KeyQ"].fallowUntil = now + 150'000;
  state.cells["KeyQ"].harvestTimestamps = {now - 400'000, now - 200'000, now - 30'000};
  state.cells["KeyZ"].stage = Stage::Overworked;
  state.cells["KeyZ"].overworkedUntil = now + 15'000;

  std::int64_t presses = 0;
  index = 0;
  for (const auto& key : realKeys(state)) {
    // Counts run from 200 to 4199: the first key gets 200, the second 200 + 7919 % 4000 = 4119.
    const std::int64_t count = 200 + static_cast<std::int64_t>((index++ * 7919) % 4000);
    state.totalKeyPresses[key] = count;
    presses += count;
  }
  // Needs at least 60 catalogue entries; each crop gets 1 to 17 harvests, and every ninth one a
  // golden harvest.
  for (std::size_t c = 0; c < 60; ++c) {
    const std::int64_t count = 1 + static_cast<std::int64_t>((c * 31) % 17);
    state.harvestsByCrop[std::string(crops[c].id)] = count;
    state.totalHarvested += count;
    if (c % 9 == 0) state.goldenHarvests[std::string(crops[c].id)] = 1;
  }
  state.totalPestsRemoved = 41;
  constexpr Millis kDay = 86'400'000;
  // Fourteen daily entries, oldest first, each holding an integer fourteenth of the totals.
  for (Millis day = 13; day >= 0; --day) {
    DailyStat stat;
    stat.date = localDateKey(now - day * kDay);
    stat.keyPresses = presses / 14;
    stat.harvests = state.totalHarvested / 14;
    stat.pestsRemoved = 3;
    state.dailyStats.push_back(stat);
  }
  return state;
}

void keepEveryEffectRunning(Animations& animations, const GameState& state, Millis now, bool pulses) {
  Millis stagger = 0;
  for (const auto& key : realKeys(state)) {
    stagger += 37;
    // Each age is (now + stagger) % 200, so the 37 ms steps spread the plots across the 200 ms
    // pulse cycle.
    if (pulses) animations.recentHits[key] = now - (now + stagger) % 200;
    animations.recentHarvests[key] = now - (now + stagger) % 1200;
    // Dereferences cropId, so every plot must already hold a crop, as the ripe scenes give it.
    animations.harvestFruits[key] = *state.cells.at(key).cropId;
    animations.harvestGolden[key] = true;
    animations.recentPestRemovals[key] = now - (now + 2 * stagger) % 1200;
  }
}

void typeAtOrdinarySpeed(Animations& animations, const GameState& state, Millis now) {
  const auto keys = realKeys(state);
  // The key advances once per 200 ms: any now from 1000 to 1199 presses key 5 at time 1000.
  const Millis pressTime = now - now % 200;
  animations.recentHits[keys[static_cast<std::size_t>(now / 200) % keys.size()]] = pressTime;
}

}  // namespace growdeck::bench
