// The wandering characters' rules, driven by a hand-moved clock and a scripted random source.
#include <gtest/gtest.h>

#include "characters_fixture.h"
#include "view/characters.h"
#include "view/sprite_layer.h"

namespace growdeck {
namespace {

using testing_support::ScriptedRandom;
using testing_support::scriptSpawn;

// A fixed start time in epoch milliseconds; the tests count from it.
constexpr Millis kStart = 1'700'000'000'000;

// Drives Characters by hand: each test scripts the exact draws the rules will make, in the order
// they make them, and moves now itself; the layer receives sprites only when placeCharacters runs.
class CharactersTest : public ::testing::Test {
 protected:
  // Runs the first two checks: nothing, then one character at `now` + 1000.
  void spawnFirst(int image, int col, int row, double lifetime = 250000, double idle = 2000, int size = 30) {
    // The first check draws nothing and only stamps the time; the one a second later draws the
    // wait and then the six spawn values, with no chance draw before them.
    characters.spawnCheck(now);
    now += 1000;
    // A wait of 10000 is the draw (10000 - 8000) / 7000.
    random.pushBetween(10000, 8000, 15000);
    scriptSpawn(random, image, col, row, lifetime, idle, size);
    characters.spawnCheck(now);
    ASSERT_EQ(characters.characters().size(), 1u);
  }
  // A later check after the current wait, which spawns (chance draw 0.5 is not above 0.5).
  void spawnAnother(int image, int col, int row, double lifetime = 250000, double idle = 2000, int size = 30) {
    // The earliest time the next check runs: the last check plus the wait, rounded up to whole
    // milliseconds, so a 10000 wait puts it exactly 10000 ms later.
    now = characters.lastSpawnCheck() + static_cast<Millis>(std::ceil(characters.spawnWait()));
    random.pushBetween(9000, 8000, 15000);
    random.push(0.5);
    scriptSpawn(random, image, col, row, lifetime, idle, size);
    characters.spawnCheck(now);
  }
  // A move's four draws, in the order the rules take them: the step in 1..3, column and row
  // offsets within plus or minus the step, then the duration.
  void scriptMove(int step, int dc, int dr, double duration = 4000) {
    random.pushInt(step, 1, 3);
    random.pushInt(dc, -step, step);
    random.pushInt(dr, -step, step);
    random.pushBetween(duration, 3500, 5000);
  }

  // random is declared before characters, whose initializer takes random.source(), so the source
  // exists first.
  ScriptedRandom random;
  SpriteLayer layer;
  Characters characters{random.source(), &layer};
  Millis now = kStart;
};

TEST_F(CharactersTest, FirstFrameCreatesNothingAndOneSecondLaterOneAppears) {
  characters.spawnCheck(now);
  EXPECT_TRUE(characters.characters().empty());
  EXPECT_EQ(characters.lastSpawnCheck(), now);
  // 999 ms after the first check is still inside its one-second wait.
  characters.spawnCheck(now + 999);
  EXPECT_TRUE(characters.characters().empty());

  now += 1000;
  random.pushBetween(12000, 8000, 15000);
  scriptSpawn(random, 7, 5, 3, 260000, 1800, 33);
  characters.spawnCheck(now);
  ASSERT_EQ(characters.characters().size(), 1u);
  // Exactly the wait and the six spawn draws were used, so the first spawn makes no chance draw.
  EXPECT_EQ(random.left(), 0u);
  const Character& c = characters.characters()[0];
  EXPECT_EQ(c.id, 0);
  EXPECT_EQ(c.animationIndex, 7);
  EXPECT_EQ(c.col, 5);
  EXPECT_EQ(c.row, 3);
  // A new character starts with its start and target on its own cell.
  EXPECT_EQ(c.startCol, 5);
  EXPECT_EQ(c.targetRow, 3);
  EXPECT_EQ(c.size, 33);
  EXPECT_EQ(c.spawnTime, now);
  // The despawn and rest deadlines are now plus the drawn lifetime and idle time.
  EXPECT_NEAR(c.despawnTime, static_cast<double>(now) + 260000, 1e-6);
  EXPECT_NEAR(c.idleUntil, static_cast<double>(now) + 1800, 1e-6);
  EXPECT_EQ(c.state, CharacterState::Idle);
  EXPECT_FALSE(c.facingLeft);
  // No sprite exists until the first placement.
  EXPECT_FALSE(c.sprite.has_value());
  EXPECT_NEAR(characters.spawnWait(), 12000, 1e-6);
}

TEST_F(CharactersTest, LaterChecksWaitTheDrawnTimeAndSpawnWithEvenOdds) {
  spawnFirst(0, 2, 1);
  const Millis firstSpawn = now;
  characters.spawnCheck(now + 9999);  // wait drawn as 10000
  // Had the early check drawn anything, the empty script would have failed the test.
  EXPECT_EQ(characters.lastSpawnCheck(), firstSpawn);

  now += 10000;
  // 15000 is the top of the range: draw 1.
  random.pushBetween(15000, 8000, 15000);
  random.push(0.51);  // above one half: no spawn, but the check still happened
  characters.spawnCheck(now);
  EXPECT_EQ(characters.characters().size(), 1u);
  EXPECT_EQ(characters.lastSpawnCheck(), now);
  EXPECT_NEAR(characters.spawnWait(), 15000, 1e-6);

  spawnAnother(3, 9, 4);
  ASSERT_EQ(characters.characters().size(), 2u);
  EXPECT_EQ(characters.characters()[1].id, 1);
  EXPECT_EQ(characters.characters()[1].animationIndex, 3);
}

TEST_F(CharactersTest, ThreeIsTheCapButTheCheckStillDrawsTheNextWait) {
  spawnFirst(0, 2, 1);
  spawnAnother(1, 4, 2);
  spawnAnother(2, 6, 3);
  ASSERT_EQ(characters.characters().size(), 3u);
  // spawnAnother drew a 9000 ms wait, so this check is due.
  now = characters.lastSpawnCheck() + 9000;
  random.pushBetween(13500, 8000, 15000);  // the wait only: no chance draw, no spawn draws
  characters.spawnCheck(now);
  EXPECT_EQ(characters.characters().size(), 3u);
  EXPECT_EQ(characters.lastSpawnCheck(), now);
  EXPECT_NEAR(characters.spawnWait(), 13500, 1e-6);
  EXPECT_EQ(random.left(), 0u);
}

TEST_F(CharactersTest, FadesInOverHalfASecondAndOutOverASecondThenGoes) {
  spawnFirst(4, 7, 2, 240000, 3000);
  const Character c = characters.characters()[0];
  struct Case {
    double at;  // ms after spawn
    double opacity;
  };
  // The lifetime, 240000 ms here.
  const double despawn = c.despawnTime - static_cast<double>(c.spawnTime);
  // The fade-in is linear over 500 ms (250 ms gives 0.5), full until despawnTime, then linear down
  // over 1000 ms (500 ms past gives 0.5, 1000 ms past gives 0).
  for (const Case& k : {Case{0, 0}, Case{250, 0.5}, Case{500, 1}, Case{100000, 1}, Case{despawn, 1},
                        Case{despawn + 500, 0.5}, Case{despawn + 1000, 0}}) {
    EXPECT_NEAR(characterOpacity(c, c.spawnTime + static_cast<Millis>(k.at)), k.opacity, 1e-9) << "at " << k.at;
  }

  // Walk it through its life so only the removal is left to see.
  now = c.spawnTime + static_cast<Millis>(despawn) + 999;
  // The 3000 ms rest ended long ago, so this update starts a move and needs its draws, though the
  // move itself is not checked.
  scriptMove(1, 1, 0);
  characters.updateCharacters(now);
  ASSERT_EQ(characters.characters().size(), 1u) << "still fading";
  // Gives the character a sprite, so that its removal can be seen on the layer.
  characters.placeCharacters(176, 42, 1, 64, 32, now);
  ASSERT_EQ(layer.size(), 1u);
  // One millisecond later the fade has run its full 1000 ms, so the character is removed.
  characters.updateCharacters(now + 1);
  EXPECT_TRUE(characters.characters().empty());
  EXPECT_EQ(layer.size(), 0u) << "its sprite goes with it";
}

TEST_F(CharactersTest, OpacityOnTheSpriteFollowsTheFade) {
  spawnFirst(4, 7, 2);
  // 250 ms after spawn, halfway through the fade-in.
  characters.placeCharacters(176, 42, 1, 64, 32, now + 250);
  const Character& c = characters.characters()[0];
  ASSERT_TRUE(c.sprite.has_value());
  const Sprite* sprite = layer.find(*c.sprite);
  ASSERT_NE(sprite, nullptr);
  EXPECT_NEAR(sprite->placement.opacity, 0.5, 1e-9);
  // The sprite's image is the character's animation index.
  EXPECT_EQ(sprite->image, 4);
  EXPECT_EQ(sprite->startTime, now + 250) << "plays from its first placement";
  EXPECT_EQ(sprite->placement.size, 30);
}

TEST(PickMoveTarget, StaysOnTheBoardAndNeverStandsStillExceptAtTheRightEdge) {
  struct Case {
    double col, row;
    int step, dc, dr;
    CharacterCell expected;
  };
  const Case cases[] = {
      {5, 2, 2, 1, -2, {6, 0}},   // a plain diagonal move
      {5, 2, 1, 0, 0, {6, 2}},    // no draw to move: one column right
      {14, 2, 1, 0, 0, {14, 2}},  // ... which at the right edge is its own cell
      {2, 1, 3, -3, -3, {1, 0}},  // clamped to column 1 and row 0
      {13, 4, 3, 3, 3, {14, 4}},  // clamped to column 14 and row 4
      {1, 0, 2, -2, -1, {2, 0}},  // clamped back onto its own cell counts as not moving
      {14, 4, 3, 2, 1, {14, 4}},  // pushed off the corner: stays
  };
  // A fresh script per case with only the three target draws, so pickMoveTarget drawing the
  // duration or anything more would fail the case.
  for (const Case& k : cases) {
    ScriptedRandom random;
    random.pushInt(k.step, 1, 3);
    random.pushInt(k.dc, -k.step, k.step);
    random.pushInt(k.dr, -k.step, k.step);
    EXPECT_EQ(pickMoveTarget(k.col, k.row, random.source()), k.expected)
        << "from " << k.col << "," << k.row << " by " << k.dc << "," << k.dr;
  }
}

// The expectations fit randomInt = a + floor(u * (b - a + 1)) and randomBetween = a + u * (b - a):
// 0.999999 * 9 = 8.999991 gives 28 + 8 = 36, 0.5 * 7 = 3.5 gives -3 + 3 = 0, and 8000 + 0.5 * 7000
// = 11500.
TEST(RandomRanges, IntegersCoverTheirEndsEvenly) {
  double u = 0;
  const UniformRandom random = [&u] { return u; };
  u = 0;
  EXPECT_EQ(randomInt(random, 28, 36), 28);
  u = 0.999999;
  EXPECT_EQ(randomInt(random, 28, 36), 36);
  u = 0.5;
  EXPECT_EQ(randomInt(random, -3, 3), 0);
  EXPECT_DOUBLE_EQ(randomBetween(random, 8000, 15000), 11500);
}

// The values fit 2t^2 below one half and 1 - 2(1 - t)^2 above it: 0.25 gives 0.125, 0.75 gives 1 -
// 0.125.
TEST(EaseInOutQuad, StartsAndEndsGently) {
  EXPECT_DOUBLE_EQ(easeInOutQuad(0), 0);
  EXPECT_DOUBLE_EQ(easeInOutQuad(0.25), 0.125);
  EXPECT_DOUBLE_EQ(easeInOutQuad(0.5), 0.5);
  EXPECT_DOUBLE_EQ(easeInOutQuad(0.75), 0.875);
  EXPECT_DOUBLE_EQ(easeInOutQuad(1), 1);
}

TEST_F(CharactersTest, WalksWithEasingAndRestsBetweenMoves) {
  spawnFirst(0, 5, 2, 250000, 2000);
  // The 2000 ms rest has one millisecond left.
  characters.updateCharacters(now + 1999);
  EXPECT_EQ(characters.characters()[0].state, CharacterState::Idle);

  const Millis moveStart = now + 2000;
  scriptMove(2, -2, 2, 4000);  // to (3, 4)
  // The move starts at exactly idleUntil, with the column still at its start.
  characters.updateCharacters(moveStart);
  Character c = characters.characters()[0];
  EXPECT_EQ(c.state, CharacterState::Moving);
  // Facing left because the target column, 3, is below the start, 5.
  EXPECT_TRUE(c.facingLeft);
  EXPECT_EQ(c.col, 5);

  characters.updateCharacters(moveStart + 1000);  // t = 0.25, eased 0.125
  c = characters.characters()[0];
  EXPECT_NEAR(c.col, 5 - 2 * 0.125, 1e-9);
  EXPECT_NEAR(c.row, 2 + 2 * 0.125, 1e-9);

  // The rest after arrival is drawn when the move ends, here 1600 ms.
  random.pushBetween(1600, 1500, 3000);
  // At the move's 4000 ms end the character lands exactly on its target.
  characters.updateCharacters(moveStart + 4000);
  c = characters.characters()[0];
  EXPECT_EQ(c.state, CharacterState::Idle);
  EXPECT_EQ(c.col, 3);
  EXPECT_EQ(c.row, 4);
  EXPECT_NEAR(c.idleUntil, static_cast<double>(moveStart + 4000) + 1600, 1e-6);
  EXPECT_EQ(random.left(), 0u);
}

TEST_F(CharactersTest, AtColumnFourteenADrawInPlaceIsAWholeMoveStandingFacingRight) {
  spawnFirst(0, 12, 1, 250000, 2000);
  // First walk right to column 14 ...
  scriptMove(2, 2, 0, 3500);
  // The 2000 ms rest ends at +2000; arrival comes at +2000 + 3500 = +5500, which draws a 1500 ms
  // rest.
  characters.updateCharacters(now + 2000);
  random.pushBetween(1500, 1500, 3000);
  characters.updateCharacters(now + 5500);
  ASSERT_EQ(characters.characters()[0].col, 14);

  // ... then a draw of (0, 0) there.
  const Millis moveStart = now + 7000;
  // From column 14 a (0, 0) draw targets one column right, which stays at 14, yet the character
  // still spends the full 5000 ms in Moving.
  scriptMove(1, 0, 0, 5000);
  characters.updateCharacters(moveStart);
  for (Millis t : {Millis(0), Millis(2500), Millis(4999)}) {
    characters.updateCharacters(moveStart + t);
    const Character& c = characters.characters()[0];
    EXPECT_EQ(c.state, CharacterState::Moving) << t;
    EXPECT_EQ(c.col, 14) << t;
    EXPECT_EQ(c.row, 1) << t;
    // Facing right because the column does not fall.
    EXPECT_FALSE(c.facingLeft) << t;
  }
  random.pushBetween(2000, 1500, 3000);
  characters.updateCharacters(moveStart + 5000);
  EXPECT_EQ(characters.characters()[0].state, CharacterState::Idle);
}

TEST_F(CharactersTest, AMoveThatKeepsTheColumnFacesRight) {
  spawnFirst(0, 8, 0, 250000, 1500);
  // From (8, 0) to (7, 0), starting when the 1500 ms rest ends.
  scriptMove(1, -1, 0, 3500);  // left first
  characters.updateCharacters(now + 1500);
  ASSERT_TRUE(characters.characters()[0].facingLeft);
  // Arrival at +1500 + 3500 = +5000 draws a 1500 ms rest, so the next move starts at +6500.
  random.pushBetween(1500, 1500, 3000);
  characters.updateCharacters(now + 5000);

  scriptMove(3, 0, 3, 3500);  // straight down the rows
  characters.updateCharacters(now + 6500);
  // The previous move turned it left; keeping the column turns it back right.
  EXPECT_FALSE(characters.characters()[0].facingLeft);
  characters.placeCharacters(176, 42, 1, 64, 32, now + 6500);
  // The sprite's mirroring follows facingLeft.
  EXPECT_FALSE(layer.find(*characters.characters()[0].sprite)->placement.mirrored);
}

TEST_F(CharactersTest, SpriteSitsTwentyPixelsAboveTheCellCentreAndMirrorsWhenFacingLeft) {
  spawnFirst(0, 1, 0, 250000, 1000);
  // The expectations fit a centre at x = 176 + 32 * ((col + 0.5) - (row + 0.5)) and y = 42 + 16 *
  // ((col + 0.5) + (row + 0.5)) - 20, with the third argument setting the direction of x.
  characters.placeCharacters(176, 42, 1, 64, 32, now);
  const Sprite* sprite = layer.find(*characters.characters()[0].sprite);
  // Cell (1, 0) has its centre at plane point (1.5, 0.5).
  EXPECT_NEAR(sprite->placement.centre.x(), 176 + 32 * 1.0, 1e-9);
  EXPECT_NEAR(sprite->placement.centre.y(), 42 + 16 * 2.0 - 20, 1e-9);
  EXPECT_FALSE(sprite->placement.mirrored);

  // Flipped, higher columns lie to the left on screen; facing stays a matter of columns.
  characters.placeCharacters(496, 42, -1, 64, 32, now);
  EXPECT_NEAR(sprite->placement.centre.x(), 496 - 32 * 1.0, 1e-9);

  // From (1, 0) three columns right to (4, 0) over 4000 ms, starting when the 1000 ms rest ends.
  scriptMove(3, 3, 0, 4000);
  characters.updateCharacters(now + 1000);
  // At t = 0.5 the easing gives 0.5, so the column is 1 + 3 * 0.5 = 2.5.
  characters.updateCharacters(now + 3000);  // halfway
  characters.placeCharacters(496, 42, -1, 64, 32, now + 3000);
  EXPECT_NEAR(sprite->placement.centre.x(), 496 - 32 * ((2.5 + 0.5) - 0.5), 1e-9);  // col 2.5, row 0
  // Moving to higher columns faces right even though, flipped, that is leftward on screen.
  EXPECT_FALSE(sprite->placement.mirrored);
}

TEST_F(CharactersTest, LaterRowsAndLaterCharactersAreDrawnOnTop) {
  spawnFirst(0, 2, 3);    // id 0, row 3
  spawnAnother(1, 5, 2);  // id 1, row 2
  spawnAnother(2, 9, 2);  // id 2, row 2
  characters.placeCharacters(176, 42, 1, 64, 32, now);
  std::vector<int> images;
  for (const Sprite* s : layer.paintOrder()) images.push_back(s->image);
  // Row 2 comes before row 3, and within row 2 the lower id first: images 1, 2, then 0.
  EXPECT_EQ(images, (std::vector<int>{1, 2, 0}));
  // Row 3 times a hundred.
  EXPECT_EQ(stackingKey(characters.characters()[0]), 300);
}

// The key is the row times a hundred, rounded: 2.004 gives 200 and 2.996 gives 300.
TEST(StackingKey, RoundsTheRowTimesAHundred) {
  Character c;
  c.row = 2.004;
  EXPECT_EQ(stackingKey(c), 200);
  c.row = 2.005;
  EXPECT_EQ(stackingKey(c), 201);
  c.row = 2.996;
  EXPECT_EQ(stackingKey(c), 300);
}

TEST_F(CharactersTest, AfterALongPauseWalkersHaveArrivedAndFadedOnesAreGone) {
  // The second spawns at now, 10000 ms after the first, the wait drawn in spawnFirst.
  spawnFirst(0, 4, 1, 240000, 1500);
  spawnAnother(1, 10, 3, 290000, 1500);
  // Draws are taken in the order of the list: the first character's move, then the second's.
  scriptMove(1, 1, 1, 5000);
  scriptMove(1, -1, 0, 5000);
  // The first has been idle since long before; the second's 1500 ms rest ends exactly here.
  characters.updateCharacters(now + 1500);  // both set off
  characters.placeCharacters(176, 42, 1, 64, 32, now + 1500);
  ASSERT_EQ(layer.size(), 2u);

  // The heatmap was shown for 245 s: no frames ran. The first farm frame afterwards lands
  // the walker on its target and removes the one whose fade ended meanwhile.
  const Millis back = characters.characters()[0].spawnTime + 241000;
  random.pushBetween(2000, 1500, 3000);  // the first one's rest
  random.pushBetween(2000, 1500, 3000);  // the second one's rest
  characters.updateCharacters(back);
  ASSERT_EQ(characters.characters().size(), 1u);
  const Character& walker = characters.characters()[0];
  EXPECT_EQ(walker.id, 1);
  EXPECT_EQ(walker.state, CharacterState::Idle);
  // (10, 3) moved by (-1, 0).
  EXPECT_EQ(walker.col, 9);
  EXPECT_EQ(walker.row, 3);
  EXPECT_EQ(layer.size(), 1u);
}

TEST_F(CharactersTest, ResetClearsTheBoardButKeepsCountingIds) {
  spawnFirst(0, 4, 1);
  spawnAnother(1, 6, 2);
  characters.placeCharacters(176, 42, 1, 64, 32, now);
  // The drawn wait is kept across the reset.
  const double wait = characters.spawnWait();
  characters.resetCharacters();
  EXPECT_TRUE(characters.characters().empty());
  EXPECT_EQ(layer.size(), 0u);
  // A zero last check makes the next check act like the very first one.
  EXPECT_EQ(characters.lastSpawnCheck(), 0);
  EXPECT_DOUBLE_EQ(characters.spawnWait(), wait);

  now += 60000;
  characters.spawnCheck(now);  // starts the one-second wait again
  EXPECT_TRUE(characters.characters().empty());
  now += 1000;
  random.pushBetween(8000, 8000, 15000);
  scriptSpawn(random, 5, 3, 0, 250000, 2000, 28);
  characters.spawnCheck(now);
  ASSERT_EQ(characters.characters().size(), 1u);
  // Ids 0 and 1 were used before the reset, so the count goes on at 2.
  EXPECT_EQ(characters.characters()[0].id, 2);
}

TEST(Characters, WithoutASpriteLayerNothingIsPlacedButTheRulesRun) {
  double u = 0.5;
  // Every draw is 0.5, and no layer is given.
  Characters characters([&u] { return u; }, nullptr);
  characters.spawnCheck(kStart);
  // One second after the first check, the spawn goes ahead on the constant draws.
  characters.spawnCheck(kStart + 1000);
  ASSERT_EQ(characters.characters().size(), 1u);
  characters.placeCharacters(176, 42, 1, 64, 32, kStart + 1000);
  // Without a layer the character never gets a sprite id.
  EXPECT_FALSE(characters.characters()[0].sprite.has_value());
}

}  // namespace
}  // namespace growdeck
