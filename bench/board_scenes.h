#pragma once

#include <cstdint>

#include "farm/animations.h"
#include "farm/game_state.h"
#include "farm/time.h"

namespace growdeck::bench {

// The board's fixed starting wall-clock time; frames move it on by the display interval.
inline constexpr Millis kSceneEpoch = 1'700'000'000'000;
inline constexpr Millis kFrameIntervalMs = 16;

// The dearest board to draw: every plot ripe, golden and under a pest, with a distinct crop per
// plot so that no two plots share an emoji bitmap.
GameState worstCaseGame();
// A farm left alone after a day of typing: every plot ripe with a distinct crop, neither golden
// nor under a pest; with `goldenWithPests`, every crop golden and every plot under a pest.
GameState everyPlotRipe(bool goldenWithPests);
// A game after two weeks of typing: mostly growing plots, a handful ripe, one golden, one pest,
// one fallow and one overworked plot (their times relative to `now`), with press, harvest and
// daily counters as a saved game holds them.
GameState typicalGame(Millis now = kSceneEpoch);

// Keeps every plot's harvest burst and pest-removal puff running at staggered ages, as if the
// user swept the pointer over the whole board again and again; with `pulses`, every plot's hit
// pulse as well, as if every key were hammered at once.
void keepEveryEffectRunning(Animations& animations, const GameState& state, Millis now, bool pulses);
// About five presses a second of ordinary typing: one pulse running at a time, on a key that
// moves along the board.
void typeAtOrdinarySpeed(Animations& animations, const GameState& state, Millis now);

}  // namespace growdeck::bench
