#include "view/farm_view.h"

#include <cmath>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include <QPolygonF>

#include "board_fixture.h"
#include "view/plot_parts.h"
#include "view/render_cache/emoji_bitmaps.h"

namespace growdeck {
namespace {

using namespace testing_support;

class FarmViewTest : public ::testing::Test {
 protected:
  FarmViewTest() : frame(clocks.clocks()) {
    frame.setGameState(&state);
    frame.setAnimations(&animations);
  }

  Cell& cell(const std::string& key) { return state.cells[key]; }

  ManualClocks clocks;
  GameState state = createDefaultGameState();
  Animations animations;
  FarmView frame;
};

int channelDistance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST_F(FarmViewTest, EmptyPlotFacesAreShadedFromTheSoilColour) {
  const QImage image = paintFrame(frame);
  keepFrame(image, "empty_board");
  // The front-right corner plot is the only one whose three faces are all uncovered.
  const Prism& p = prismOf(frame, "_gap_r");
  EXPECT_TRUE(colourAtIs(image, centroid(p.top), "#8b7355"));
  EXPECT_TRUE(colourAtIs(image, centroid(p.right), "#4c3f2f"));
  EXPECT_TRUE(colourAtIs(image, centroid(p.front), "#685640"));
  // Clear around the board: the desktop shows through.
  EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
  EXPECT_EQ(image.pixelColor(336, 370).alpha(), 0);
}

TEST_F(FarmViewTest, RecordsEverySlotInDrawingOrder) {
  paintFrame(frame);
  ASSERT_EQ(frame.framePrisms().size(), 62u);
  std::vector<std::string> expected;
  forEachSlot([&](const KeySlot& slot, int, double) { expected.emplace_back(slot.keyId); });
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(frame.framePrisms()[i].first, expected[i]);
  // The gap slots are empty boxes two key units wide.
  const Prism& gap = prismOf(frame, "_gap_l");
  EXPECT_EQ(gap, buildPrism(0, 4, 2, 8, 64, 32, 176, 42, 1));
}

TEST_F(FarmViewTest, MissingCellIsDrawnAsEmptyPlot) {
  state.cells.erase("_gap_r");
  const QImage image = paintFrame(frame);
  EXPECT_TRUE(colourAtIs(image, centroid(prismOf(frame, "_gap_r").right), "#4c3f2f"));
}

TEST_F(FarmViewTest, StageHeightsAndRipeRarityColours) {
  const struct {
    Stage stage;
    double height;
  } heights[] = {{Stage::Empty, 8},  {Stage::Watering, 12}, {Stage::Sprout, 16},    {Stage::Tree, 22},
                 {Stage::Fruit, 26}, {Stage::Fallow, 6},    {Stage::Overworked, 10}};
  for (const auto& h : heights) {
    cell("KeyQ").stage = h.stage;
    paintFrame(frame);
    EXPECT_EQ(prismOf(frame, "KeyQ"), buildPrism(1.5, 1, 1, h.height, 64, 32, 176, 42, 1)) << stageName(h.stage);
  }
  EXPECT_EQ(ripeColor("common"), "#FF6B6B");
  EXPECT_EQ(ripeColor("uncommon"), "#4ADE80");
  EXPECT_EQ(ripeColor("rare"), "#60A5FA");
  EXPECT_EQ(ripeColor("legendary"), "#F59E0B");
}

TEST_F(FarmViewTest, RipeLegendaryPlotTakesItsRarityColour) {
  // Ripe glow at its faintest (alpha 0.08) so the top face is predictable.
  clocks.wall = 1'700'000'000'250;
  Cell& c = cell("AltRight");
  c.stage = Stage::Fruit;
  c.cropId = "dragon";
  const QImage image = paintFrame(frame);
  keepFrame(image, "ripe_legendary");
  const Prism& p = prismOf(frame, "AltRight");
  EXPECT_TRUE(colourAtIs(image, centroid(p.right), scaleColor("#F59E0B", 0.55)));
  EXPECT_TRUE(colourAtIs(image, centroid(p.front), scaleColor("#F59E0B", 0.75)));
  // Towards the right corner of the top face, clear of the icon, label and glow dots.
  const QPointF top = centroid(p.top) + QPointF(24, 0);
  const QColor veiled(qRound(0xF5 * 0.92 + 255 * 0.08), qRound(0x9E * 0.92 + 255 * 0.08),
                      qRound(0x0B * 0.92 + 255 * 0.08));
  EXPECT_TRUE(colourNear(image.pixelColor(top.toPoint()), veiled, 2));
}

TEST_F(FarmViewTest, RipePlotWithUnknownCropKeepsRipeRed) {
  Cell& c = cell("AltRight");
  c.stage = Stage::Fruit;
  c.cropId = "no-such-crop";
  const QImage image = paintFrame(frame);
  EXPECT_TRUE(colourAtIs(image, centroid(prismOf(frame, "AltRight").right), scaleColor("#FF6B6B", 0.55)));
}

TEST_F(FarmViewTest, RipeFruitIconIsAColourEmoji) {
  const QImage& apple = emojiBitmap("🍎", 1);
  ASSERT_EQ(apple.size(), QSize(40, 40));
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const QColor px = apple.pixelColor(x, y);
      if (px.alpha() == 255 && px.red() > 150 && px.green() < 100) ++red;
    }
  EXPECT_GT(red, 40) << "the apple should be drawn in colour by the emoji font";
}

TEST_F(FarmViewTest, MirroredBoardPutsEachPlotOppositeItsPlace) {
  Cell& c = cell("AltRight");
  c.stage = Stage::Fruit;
  c.cropId = "dragon";
  paintFrame(frame);
  const QPointF plain = centroid(prismOf(frame, "AltRight").top);

  ASSERT_TRUE(frame.setFlipX(true));
  clocks.monotonic += 400;
  const QImage image = paintFrame(frame);
  keepFrame(image, "mirrored_board");
  EXPECT_DOUBLE_EQ(frame.flipFactor(), -1);
  const Prism& p = prismOf(frame, "AltRight");
  EXPECT_DOUBLE_EQ(centroid(p.top).x(), 672 - plain.x());
  EXPECT_DOUBLE_EQ(centroid(p.top).y(), plain.y());
  // `right` stays on the right-hand side and keeps its shade.
  EXPECT_GT(centroid(p.right).x(), centroid(p.top).x());
  EXPECT_TRUE(colourAtIs(image, centroid(p.right), scaleColor("#F59E0B", 0.55)));
  EXPECT_TRUE(colourAtIs(image, centroid(p.front), scaleColor("#F59E0B", 0.75)));
  // The gap that was at the front-right corner is now at the front-left.
  EXPECT_LT(centroid(prismOf(frame, "_gap_r").top).x(), 336);
}

// Samples the label's text space and sorts what it finds by which half of the band it lies in.
struct LabelBands {
  int brightAbove = 0, brightBelow = 0, darkAbove = 0, darkBelow = 0;
};

LabelBands sampleLabel(const QImage& image, const FarmView& frame, const std::string& key, double scale,
                       const QColor& bright, const QColor& dark) {
  LabelBands bands;
  const QPointF c = centroid(prismOf(frame, key).top);
  QTransform toImage = topFaceTextMatrix(frame.flipFactor()) * QTransform::fromTranslate(c.x(), c.y() + 6) *
                       QTransform::fromScale(scale, scale);
  for (double y = -7; y <= 7; y += 0.1)
    for (double x = -12; x <= 12; x += 0.1) {
      if (std::abs(y) < 0.6) continue;  // the band's edge is blended
      const QPointF at = toImage.map(QPointF(x, y));
      const QColor px = image.pixelColor(at.toPoint());
      if (channelDistance(px, bright) <= 3) (y < 0 ? bands.brightAbove : bands.brightBelow)++;
      if (channelDistance(px, dark) <= 3) (y < 0 ? bands.darkAbove : bands.darkBelow)++;
    }
  return bands;
}

TEST_F(FarmViewTest, LabelFillsWithBrighterCopyFromTheBottomUp) {
  Cell& c = cell("KeyW");
  c.stage = Stage::Watering;
  c.hitCount = 6;
  const double scale = 4;
  const QImage image = paintFrame(frame, scale);
  keepFrame(image, "label_growth_half");
  const QColor bright = hexColor(scaleColor("#4A90D9", 1.3));
  const QColor dark = hexColor(scaleColor("#4A90D9", 0.65));
  const LabelBands half = sampleLabel(image, frame, "KeyW", scale, bright, dark);
  EXPECT_GT(half.brightBelow, 50);
  EXPECT_EQ(half.brightAbove, 0);
  EXPECT_GT(half.darkAbove, 50);
  EXPECT_EQ(half.darkBelow, 0);

  c.hitCount = 0;
  const LabelBands none = sampleLabel(paintFrame(frame, scale), frame, "KeyW", scale, bright, dark);
  EXPECT_EQ(none.brightAbove + none.brightBelow, 0);
  EXPECT_GT(none.darkBelow, 50);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& within) {
  int count = 0;
  for (int y = std::max(0, within.top()); y <= std::min(a.height() - 1, within.bottom()); ++y)
    for (int x = std::max(0, within.left()); x <= std::min(a.width() - 1, within.right()); ++x)
      count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// Where a plot's label is drawn, in image pixels: around its anchor on the top face.
QRect labelAreaOf(const FarmView& frame, const std::string& key, double scale = 1, double below = 6) {
  const QPointF anchor = centroid(prismOf(frame, key).top) + QPointF(0, below);
  return QRectF((anchor - QPointF(14, 7)) * scale, (anchor + QPointF(14, 7)) * scale).toAlignedRect();
}

TEST_F(FarmViewTest, LabelsFromTheKeyboardLayoutReplaceTheBoardsOwn) {
  const double scale = 2;
  const QImage own = paintFrame(frame, scale);
  const KeyLabelTexts azerty{{"KeyA", "Q"}, {"KeyQ", "A"}, {"MetaLeft", "Super"}};
  frame.setKeyLabels(&azerty);
  const QImage relabelled = paintFrame(frame, scale);
  keepFrame(relabelled, "labels_azerty");
  for (const char* key : {"KeyA", "KeyQ", "MetaLeft"}) {
    EXPECT_GT(differingPixels(own, relabelled, labelAreaOf(frame, key, scale)), 40) << key;
  }
  for (const char* key : {"KeyS", "KeyW", "Space"}) {
    EXPECT_EQ(differingPixels(own, relabelled, labelAreaOf(frame, key, scale)), 0) << key;
  }
  // Kept bitmaps of the old labels are not reused: handing the board's labels back restores
  // the picture exactly.
  frame.setKeyLabels(nullptr);
  EXPECT_EQ(differingPixels(own, paintFrame(frame, scale), own.rect()), 0);

  frame.setViewMode(ViewMode::Heatmap);
  const QImage heatOwn = paintFrame(frame, scale);
  frame.setKeyLabels(&azerty);
  EXPECT_GT(differingPixels(heatOwn, paintFrame(frame, scale), labelAreaOf(frame, "KeyA", scale, -4)), 40)
      << "the heatmap too";
}

// Whether `at` lies inside the convex face and at least `inset` from each of its edges.
bool insideFaceBy(std::span<const QPointF> face, QPointF at, double inset) {
  const QPointF c = centroid(face);
  for (std::size_t i = 0; i < face.size(); ++i) {
    const QPointF a = face[i], b = face[(i + 1) % face.size()];
    const QPointF edge = b - a;
    const double length = std::hypot(edge.x(), edge.y());
    const auto side = [&](QPointF p) { return (edge.x() * (p.y() - a.y()) - edge.y() * (p.x() - a.x())) / length; };
    // Signed distances, positive on the centre's side.
    if (side(at) * (side(c) > 0 ? 1 : -1) < inset) return false;
  }
  return true;
}

// A long name from the keyboard layout on a one-unit plot, and a short one, stay on the plot's
// top face: every pixel the label changes lies a board pixel inside the face's edges.
TEST_F(FarmViewTest, LabelsOnOneUnitPlotsStayInsideTheTopFace) {
  const double scale = 4;
  const struct {
    const char* key;
    const char* label;
  } cases[] = {{"Function", "AltGr"}, {"Function", "Menu"}, {"Function", "Esc"}, {"Escape", "Esc"}};
  for (const auto& [key, label] : cases) {
    const KeyLabelTexts blank{{key, " "}};
    frame.setKeyLabels(&blank);
    const QImage without = paintFrame(frame, scale);
    const KeyLabelTexts named{{key, label}};
    frame.setKeyLabels(&named);
    const QImage with = paintFrame(frame, scale);
    keepFrame(with, std::string("label_fit_") + key + "_" + label);
    const Prism& prism = prismOf(frame, key);
    int inside = 0, outside = 0;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x) {
        if (with.pixel(x, y) == without.pixel(x, y)) continue;
        const QPointF board((x + 0.5) / scale, (y + 0.5) / scale);
        (insideFaceBy(prism.top, board, 1) ? inside : outside)++;
      }
    EXPECT_EQ(outside, 0) << label << " on " << key;
    EXPECT_GT(inside, 150) << label << " on " << key << " is still drawn";
  }
  frame.setKeyLabels(nullptr);
}

// A countdown shows whole: the key label does not cover it, nor does a taller plot in front.
// Its pixels are those that change when the countdown goes; they must not depend on what lies
// around it.
TEST_F(FarmViewTest, CountdownsAreNotCoveredByLabelsOrThePlotsInFront) {
  const double scale = 2;
  const auto countdownPixels = [&](const std::string& key, Stage stage) {
    Cell& c = cell(key);
    c.stage = stage;
    (stage == Stage::Overworked ? c.overworkedUntil : c.fallowUntil) = clocks.wall + 20'000;
    const QImage with = paintFrame(frame, scale);
    c.overworkedUntil.reset();
    c.fallowUntil.reset();
    const QImage without = paintFrame(frame, scale);
    (stage == Stage::Overworked ? c.overworkedUntil : c.fallowUntil) = clocks.wall + 20'000;
    return std::pair{differingPixels(with, without, with.rect()), with};
  };

  // Overworked M, with its label and without one.
  const auto [labelled, overworkedShot] = countdownPixels("KeyM", Stage::Overworked);
  keepFrame(overworkedShot, "countdown_overworked");
  const KeyLabelTexts noLabel{{"KeyM", ""}};
  frame.setKeyLabels(&noLabel);
  const int bare = countdownPixels("KeyM", Stage::Overworked).first;
  frame.setKeyLabels(nullptr);
  EXPECT_GT(bare, 60);
  EXPECT_GE(labelled, bare * 95 / 100) << "the label hides part of the countdown";

  // Fallow R, with low plots in front and with ripe ones, the tallest there are.
  const int open = countdownPixels("KeyR", Stage::Fallow).first;
  for (const char* front : {"KeyD", "KeyF", "KeyG", "KeyT", "KeyC", "KeyV"}) {
    cell(front).stage = Stage::Fruit;
    cell(front).cropId = "apple";
  }
  const auto [behindTall, fallowShot] = countdownPixels("KeyR", Stage::Fallow);
  keepFrame(fallowShot, "countdown_fallow_behind_ripe");
  EXPECT_GT(open, 60);
  EXPECT_GE(behindTall, open * 95 / 100) << "the plots in front hide part of the countdown";
}

TEST_F(FarmViewTest, HitPulseAtHundredMillisecondsIsLargerThanTheBox) {
  // Just beyond the right corner of the back row's last plot.
  const QPoint beyond(657, 278);
  const QImage still = paintFrame(frame);
  EXPECT_EQ(still.pixelColor(beyond).alpha(), 0);
  animations.recentHits["BackQuote"] = clocks.wall - 100;
  const QImage pulsing = paintFrame(frame);
  keepFrame(pulsing, "pulse_100ms");
  EXPECT_EQ(pulsing.pixelColor(beyond).alpha(), 255);
  // The recorded prism is never the scaled one.
  EXPECT_EQ(prismOf(frame, "BackQuote"), buildPrism(14, 0, 1, 8, 64, 32, 176, 42, 1));
  // White veil at alpha 0.2 over the top face.
  const QPointF top = centroid(prismOf(frame, "BackQuote").top) + QPointF(-20, 0);
  const QColor veiled(qRound(0x8B * 0.8 + 51), qRound(0x73 * 0.8 + 51), qRound(0x55 * 0.8 + 51));
  EXPECT_TRUE(colourNear(pulsing.pixelColor(top.toPoint()), veiled, 2));
}

TEST_F(FarmViewTest, EffectsEndAtTheirLifetimeAndPaintingLeavesTheRegistryAlone) {
  const Millis now = clocks.wall;
  animations.recentHits["KeyA"] = now - 200;
  animations.recentHits["KeyS"] = now - 100;
  animations.recentHarvests["KeyD"] = now - 1200;
  animations.harvestFruits["KeyD"] = "apple";
  animations.recentPestRemovals["KeyG"] = now - 1200;
  const Animations before = animations;
  const QImage image = paintFrame(frame);
  EXPECT_EQ(animations.recentHits, before.recentHits);
  EXPECT_EQ(animations.recentHarvests, before.recentHarvests);
  EXPECT_EQ(animations.harvestFruits, before.harvestFruits);
  EXPECT_EQ(animations.recentPestRemovals, before.recentPestRemovals);
  // An entry aged exactly 200 ms is no longer drawn: KeyA's box is unscaled and unveiled, while
  // KeyS, pressed 100 ms ago, is veiled.
  EXPECT_TRUE(colourAtIs(image, centroid(prismOf(frame, "KeyA").top) + QPointF(-20, 0), "#8b7355"));
  EXPECT_FALSE(colourAtIs(image, centroid(prismOf(frame, "KeyS").top) + QPointF(-20, 0), "#8b7355"));
}

TEST_F(FarmViewTest, FramesAskForTheNextOnlyWhileFlipping) {
  frame.setViewMode(ViewMode::Heatmap);
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  EXPECT_FALSE(frame.drawFrame(painter));
  frame.setFlipX(true);
  clocks.monotonic += 100;
  EXPECT_TRUE(frame.drawFrame(painter)) << "a running flip keeps the heatmap drawing";
  clocks.monotonic += 300;
  EXPECT_FALSE(frame.drawFrame(painter));
  frame.setViewMode(ViewMode::Farm);
  EXPECT_FALSE(frame.drawFrame(painter)) << "at rest, when the farm view draws next is the frame loop's to choose";
  frame.setFlipX(false);
  clocks.monotonic += 100;
  EXPECT_TRUE(frame.drawFrame(painter)) << "a running flip keeps the farm view drawing";
}

TEST_F(FarmViewTest, FlipEasesOverFourHundredMillisecondsAndRetargetsWithoutJump) {
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  EXPECT_FALSE(frame.setFlipX(false)) << "already heading for the unflipped side";
  ASSERT_TRUE(frame.setFlipX(true));
  EXPECT_FALSE(frame.setFlipX(true));
  frame.drawFrame(painter);
  EXPECT_DOUBLE_EQ(frame.flipFactor(), 1);
  clocks.monotonic += 100;
  frame.drawFrame(painter);
  EXPECT_DOUBLE_EQ(frame.flipFactor(), 1 - 2 * easeInOutCubic(0.25));
  clocks.monotonic += 100;
  frame.drawFrame(painter);
  EXPECT_NEAR(frame.flipFactor(), 0, 1e-12);
  // Halfway the board is a vertical line at the surface's centre.
  const Prism& squeezed = prismOf(frame, "KeyA");
  for (const QPointF& v : squeezed.top) EXPECT_NEAR(v.x(), 336, 1e-9);

  ASSERT_TRUE(frame.setFlipX(false));
  frame.drawFrame(painter);
  EXPECT_NEAR(frame.flipFactor(), 0, 1e-12) << "a new target starts from the factor reached";
  clocks.monotonic += 200;
  frame.drawFrame(painter);
  EXPECT_NEAR(frame.flipFactor(), 0.5, 1e-12);
  EXPECT_TRUE(frame.flipRunning());
  clocks.monotonic += 200;
  frame.drawFrame(painter);
  EXPECT_DOUBLE_EQ(frame.flipFactor(), 1);
  EXPECT_FALSE(frame.flipRunning());
}

TEST(EaseInOutCubic, Values) {
  EXPECT_DOUBLE_EQ(easeInOutCubic(0), 0);
  EXPECT_DOUBLE_EQ(easeInOutCubic(0.25), 0.0625);
  EXPECT_DOUBLE_EQ(easeInOutCubic(0.5), 0.5);
  EXPECT_DOUBLE_EQ(easeInOutCubic(0.75), 0.9375);
  EXPECT_DOUBLE_EQ(easeInOutCubic(1), 1);
}

TEST(CountdownText, RoundsSecondsUpAndNeverBelowZero) {
  const Millis now = 1'000'000;
  const struct {
    Stage stage;
    Millis left;
    const char* text;
  } cases[] = {
      {Stage::Overworked, 20'000, "20s"}, {Stage::Overworked, 19'001, "20s"}, {Stage::Overworked, 0, "0s"},
      {Stage::Overworked, -3'000, "0s"},  {Stage::Fallow, 180'000, "3:00"},   {Stage::Fallow, 65'000, "1:05"},
      {Stage::Fallow, 59'500, "1:00"},    {Stage::Fallow, -10, "0:00"},       {Stage::Fallow, 9'000, "0:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(countdownText(c.stage, now + c.left, now), c.text) << c.left;
}

TEST_F(FarmViewTest, EveryStageAndEffectDrawsWithoutDisturbingNeighbours) {
  // A busy frame for people to look at: every stage, a golden ripe plot with a pest, a burst.
  const Millis now = clocks.wall;
  cell("KeyQ").stage = Stage::Watering;
  cell("KeyQ").hitCount = 9;
  cell("KeyW").stage = Stage::Sprout;
  cell("KeyW").hitCount = 10;
  cell("KeyE").stage = Stage::Tree;
  cell("KeyE").hasPest = true;
  cell("KeyR").stage = Stage::Fruit;
  cell("KeyR").cropId = "unicorn";
  cell("KeyR").isGolden = true;
  cell("KeyR").hasPest = true;
  cell("KeyT").stage = Stage::Fallow;
  cell("KeyT").fallowUntil = now + 180'000;
  cell("KeyY").stage = Stage::Overworked;
  cell("KeyY").overworkedUntil = now + 20'000;
  cell("KeyU").stage = Stage::Fruit;
  cell("KeyU").cropId = "apple";
  animations.recentHarvests["KeyA"] = now - 400;
  animations.harvestFruits["KeyA"] = "apple";
  animations.harvestGolden["KeyA"] = true;
  animations.recentPestRemovals["KeyS"] = now - 150;
  const QImage image = paintFrame(frame, 2);
  keepFrame(image, "every_stage");
  EXPECT_TRUE(colourAtIs(image, centroid(prismOf(frame, "_gap_r").right), "#4c3f2f", 2));
}

}  // namespace
}  // namespace growdeck
