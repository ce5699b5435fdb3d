// Characters on the real board: placed by the farm frame's pass, painted over the board in
// the same paint, strolling on over the heatmap and carried along by the perspective flip.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <utility>

#include <QPainter>

#include "board_fixture.h"
#include "characters_fixture.h"
#include "view/board_widget.h"
#include "view/characters.h"
#include "view/farm_view.h"

namespace growdeck {
namespace {

using namespace testing_support;

// Paints a FarmView with the characters over it next to a second FarmView without them, both
// reading the same state, animations and manual clocks, so any pixel difference between the two
// images comes from the sprites.
class CharactersOnBoard : public ::testing::Test {
 protected:
  CharactersOnBoard()
      : frame(clocks.clocks()),
        plainFrame(clocks.clocks()),
        characters([this] { return clocks.wall; }, random.source()) {
    for (FarmView* f : {&frame, &plainFrame}) {
      f->setGameState(&state);
      f->setAnimations(&animations);
    }
    // Once the scripted values run out, draws come from a generator seeded with 7, so each run
    // walks the same way instead of failing on an unscripted draw.
    random.thenSeeded(7);  // the walks; the spawns are scripted
    // Cells at four different stages give the board something to show under the sprites.
    state.cells["KeyW"].stage = Stage::Sprout;
    state.cells["KeyE"].stage = Stage::Tree;
    state.cells["KeyG"].stage = Stage::Watering;
    state.cells["KeyK"].stage = Stage::Fruit;
    state.cells["KeyK"].cropId = "apple";
  }

  // What the board widget paints: the frame, then the sprites over it.
  QImage paint(double scale = 1) {
    QImage image(static_cast<int>(672 * scale), static_cast<int>(378 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The frame is drawn first and the sprites after it with the same painter, so the characters
    // land on top; framePass places them from the frame's context before the sprites are prepared
    // at the painter's scale.
    frame.drawFrame(painter);
    characters.framePass(frame.frameContext());
    characters.prepareSprites(scale);
    characters.paint(painter);
    painter.end();
    return image;
  }
  // The comparison image: the same board through the fixture's paintFrame, with no character pass
  // at all.
  QImage paintPlain(double scale = 1) { return paintFrame(plainFrame, scale); }

  // Both clocks move together: the wall clock as whole Millis, the monotonic one as a double.
  void advance(Millis ms) {
    clocks.wall += ms;
    clocks.monotonic += static_cast<double>(ms);
  }

  // Three characters: a cat at (3, 1), a dancing frog at (8, 3) and a chick at (11, 2).
  void spawnThree() {
    // The first pass only stamps the check time; one second later the first spawn draws its wait
    // and its six spawn values, with no chance draw before them.
    paint();
    advance(1000);
    // Each wait is drawn as 8000 (draw 0), which the following advance(8000) exactly meets.
    random.pushBetween(8000, 8000, 15000);
    scriptSpawn(random, 0, 3, 1, 250000, 2500, 34);
    paint();
    advance(8000);
    random.pushBetween(8000, 8000, 15000);
    // 0.2 is not above one half, so this check spawns.
    random.push(0.2);
    scriptSpawn(random, 2, 8, 3, 250000, 2500, 36);
    paint();
    advance(8000);
    random.pushBetween(8000, 8000, 15000);
    random.push(0.2);
    scriptSpawn(random, 3, 11, 2, 250000, 2500, 32);
    paint();
    advance(600);  // the last one has faded in
    paint();       // asks for their animations
    waitForAnimations();
  }

  // Animations load in the background; the tests look at frames once they are there.
  void waitForAnimations() {
    for (const Character& c : characters.characters().characters()) {
      // Generous: a loaded machine may take seconds to decode the largest one.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // Calling animation() with the wall time is what asks the background load along; the loop
      // polls every 5 ms until the animation is in or the minute is up.
      while (!characters.library().isLoaded(c.animationIndex) && std::chrono::steady_clock::now() < deadline) {
        characters.library().animation(c.animationIndex, clocks.wall);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(characters.library().isLoaded(c.animationIndex)) << c.animationIndex;
    }
  }

  // The pixel square a sprite covers: its centre plus or minus half its size, times the scale,
  // widened by toAlignedRect to every pixel it touches; a 34 px sprite centred on (100, 100) gives
  // 83..116 in both directions.
  static QRect squareOf(const Sprite& sprite, double scale = 1) {
    const SpritePlacement& p = sprite.placement;
    return QRectF((p.centre.x() - p.size / 2) * scale, (p.centre.y() - p.size / 2) * scale, p.size * scale,
                  p.size * scale)
        .toAlignedRect();
  }
  // Counts the pixels that differ inside rect, clamped to a's bounds so a square hanging off the
  // image is counted only where it overlaps it.
  static int differing(const QImage& a, const QImage& b, const QRect& rect) {
    int count = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(a.height() - 1, rect.bottom()); ++y) {
      for (int x = std::max(0, rect.left()); x <= std::min(a.width() - 1, rect.right()); ++x) {
        count += a.pixel(x, y) != b.pixel(x, y);
      }
    }
    return count;
  }

  // clocks and random are declared before the frames and characters, whose initializers take
  // clocks.clocks() and random.source(), so they are built first.
  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  ScriptedRandom random;
  FarmView frame;
  FarmView plainFrame;  // the same board without characters
  BoardCharacters characters;
};

TEST_F(CharactersOnBoard, SpritesShowOverTheBoardAndNothingElseChanges) {
  spawnThree();
  ASSERT_EQ(characters.characters().characters().size(), 3u);
  const QImage with = paint();
  const QImage without = paintPlain();
  keepFrame(with, "characters_on_board");
  keepFrame(paint(2), "characters_on_board_2x");

  QRegion covered;
  for (const Sprite* sprite : characters.layer().paintOrder()) {
    const QRect square = squareOf(*sprite);
    // More than a fifth of each sprite's square must change: for a 34 by 34 square, over 231 of
    // its 1156 pixels.
    EXPECT_GT(differing(with, without, square), square.width() * square.height() / 5) << "sprite " << sprite->id;
    covered += square;
  }
  // Every pixel outside the union of the squares must match the plain board, so the characters
  // change nothing else.
  int outside = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x)
      outside += !covered.contains(QPoint(x, y)) && with.pixel(x, y) != without.pixel(x, y);
  }
  EXPECT_EQ(outside, 0);
}

TEST_F(CharactersOnBoard, KeepStrollingOverTheHeatmap) {
  spawnThree();
  paint();
  // A copy, taken before the frames below change the live list.
  const std::vector<Character> before = characters.characters().characters();
  const Millis lastCheck = characters.characters().lastSpawnCheck();
  frame.setViewMode(ViewMode::Heatmap);
  plainFrame.setViewMode(ViewMode::Heatmap);
  // Long enough for every one of them to have idled and walked at least once.
  std::vector<bool> moved(before.size(), false);
  // Forty steps of 500 ms: twenty seconds of frames in heatmap mode.
  for (int step = 0; step < 40; ++step) {
    advance(500);
    paint();
    const std::vector<Character>& now = characters.characters().characters();
    // Lifetimes were scripted as 250000 ms, far beyond these 20 s, so the count stays three and
    // index i keeps naming the same character.
    ASSERT_EQ(now.size(), before.size()) << "nobody's time ran out";
    for (std::size_t i = 0; i < now.size(); ++i) {
      moved[i] = moved[i] || now[i].col != before[i].col || now[i].row != before[i].row;
    }
  }
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(moved[i]) << "character " << before[i].id;
  EXPECT_GT(characters.characters().lastSpawnCheck(), lastCheck) << "spawn checks go on";

  const QImage with = paint();
  const QImage without = paintPlain();
  keepFrame(with, "characters_over_heatmap");
  for (const Sprite* sprite : characters.layer().paintOrder()) {
    // Over the heatmap each sprite must still change more than 50 pixels of its square.
    EXPECT_GT(differing(with, without, squareOf(*sprite)), 50) << "sprite " << sprite->id;
  }
}

TEST_F(CharactersOnBoard, TheFlipCarriesThemAlong) {
  spawnThree();
  frame.setFlipX(true);
  advance(200);  // halfway through the flip: squeezed to the middle
  paint();
  for (const Character& c : characters.characters().characters()) {
    const Sprite* sprite = characters.layer().find(*c.sprite);
    // 336 is half of the 672 px board width.
    EXPECT_NEAR(sprite->placement.centre.x(), 336, 1e-6) << "the board is a vertical line at factor 0";
  }
  // Another 200 ms completes the flip.
  advance(200);
  paint();
  for (const Character& c : characters.characters().characters()) {
    const Sprite* sprite = characters.layer().find(*c.sprite);
    // Flipped, a character at column 3, row 1 sits at 496 - 32 * 2 = 432.
    EXPECT_NEAR(sprite->placement.centre.x(), 496 - 32 * (c.col - c.row), 1e-6);
  }
  keepFrame(paint(), "characters_flipped");
}

// The real board widget, its frames driven by hand on manual clocks.
class BoardWidgetCharacters : public ::testing::Test {
 protected:
  // The widget is given the same 672 by 378 size as the fixture above.
  BoardWidgetCharacters() {
    board.setGameState(&state);
    board.setAnimations(&animations);
    board.resize(672, 378);
  }

  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  BoardWidget board{clocks.clocks(), {}};
};

TEST_F(BoardWidgetCharacters, TheBoardsOwnFramesBringTheFirstCharacter) {
  // The widget's first frame only starts the one-second wait before the first spawn.
  board.displayFrame();
  EXPECT_TRUE(board.characters().characters().characters().empty());
  clocks.wall += 1000;
  clocks.monotonic += 1000;
  board.displayFrame();
  ASSERT_EQ(board.characters().characters().characters().size(), 1u);
  // The character is placed in the same frame it spawns in, so its sprite shows the fade's
  // starting opacity.
  const std::vector<const Sprite*> sprites = board.characters().layer().paintOrder();
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_DOUBLE_EQ(sprites[0]->placement.opacity, 0) << "it fades in from nothing";
}

TEST_F(BoardWidgetCharacters, TheyKeepWalkingWhenTheWallClockIsSetBack) {
  // Each step moves the monotonic clock a steady 100 ms while the wall clock moves by wallStep,
  // which may be negative.
  const auto step = [&](Millis wallStep) {
    clocks.wall += wallStep;
    clocks.monotonic += 100;
    board.displayFrame();
  };
  // Two seconds of frames: well past the one-second first spawn.
  for (int i = 0; i < 20; ++i) step(100);
  // A reference to the live list, so placeOf and the loop condition see each frame's state.
  const auto& walkers = board.characters().characters().characters();
  ASSERT_FALSE(walkers.empty());
  const auto placeOf = [&] { return std::make_pair(walkers.front().col, walkers.front().row); };
  const int id = walkers.front().id;

  // The wall clock jumps back a full day (86,400,000 ms) while the monotonic clock still moves its
  // 100 ms.
  step(-86'400'000);
  // Twenty seconds: longer than any pause and any walk.
  int moves = 0;
  auto last = placeOf();
  // At most 200 steps, stopping early once the first character is gone or another has taken the
  // front.
  for (int i = 0; i < 200 && !walkers.empty() && walkers.front().id == id; ++i) {
    step(100);
    if (placeOf() != last) ++moves;
    last = placeOf();
  }
  // At least one change of cell after the jump shows the walk went on.
  EXPECT_GT(moves, 0);
}

}  // namespace
}  // namespace growdeck
