#include "view/heatmap.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace growdeck {
namespace {

using namespace testing_support;

TEST(HeatColor, RampStopsAndMixes) {
  struct Case {
    double share;
    HeatRgb rgb;
  };
  for (const Case& c : std::vector<Case>{
           {0, {58, 58, 58}},
           {-1, {58, 58, 58}},
           {0.1, {59, 154, 168}},
           {0.3, {96, 196, 82}},
           {0.5, {240, 220, 50}},
           {0.9, {234, 90, 36}},
           {1, {230, 50, 40}},
           {2, {230, 50, 40}},
           {0.25, {60, 190, 90}},
           {0.75, {240, 150, 30}},
           {1e-9, {58, 130, 220}},
           // 58.5 and 187.5: exact halves go up.
           {0.0625, {59, 145, 188}},
       }) {
    const HeatRgb rgb = heatColor(c.share);
    EXPECT_EQ(rgb, c.rgb) << c.share << " gave " << rgb.r << "," << rgb.g << "," << rgb.b;
  }
}

TEST(HeatmapMax, TakesEveryCountedIdAndNeverLessThanOne) {
  OrderedMap<std::int64_t> counts;
  EXPECT_EQ(heatmapMax(counts), 1);
  counts["KeyA"] = 0;
  EXPECT_EQ(heatmapMax(counts), 1);
  counts["KeyA"] = 40;
  counts["MediaPlay"] = 90;
  counts["_gap_l"] = 3;
  EXPECT_EQ(heatmapMax(counts), 90);
}

class HeatmapFrameTest : public ::testing::Test {
 protected:
  HeatmapFrameTest() {
    frame.setGameState(&state);
    frame.setViewMode(ViewMode::Heatmap);
  }

  QImage draw(const std::string& name) {
    QImage image = paintFrame(frame);
    keepFrame(image, name);
    return image;
  }

  double heightOf(const std::string& key) const {
    const Prism& prism = prismOf(frame, key);
    return prism.front[3].y() - prism.front[0].y();
  }

  // A point of the top face well away from the label and the count, which sit on the centre.
  static QPointF topSample(const Prism& prism) {
    const QPointF c = centroid(prism.top);
    return c + (prism.top[1] - c) * 0.7;
  }

  // Pixels of a small square around a point of the surface.
  static std::vector<QColor> around(const QImage& image, QPointF p, int radius = 3) {
    std::vector<QColor> colours;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        colours.push_back(image.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy));
    return colours;
  }

  static int maxRed(const std::vector<QColor>& colours) {
    int max = 0;
    for (const QColor& c : colours) max = std::max(max, c.red());
    return max;
  }

  static int minRed(const std::vector<QColor>& colours) {
    int min = 255;
    for (const QColor& c : colours) min = std::min(min, c.red());
    return min;
  }

  ManualClocks clocks;
  FarmView frame{clocks.clocks()};
  GameState state = createDefaultGameState();
};

TEST_F(HeatmapFrameTest, NewGameIsGreySixPixelBlocksWithLightLabelsAndNoCounts) {
  const QImage image = draw("heatmap_new_game");
  ASSERT_EQ(frame.framePrisms().size(), 62u);
  for (const auto& [key, prism] : frame.framePrisms()) {
    SCOPED_TRACE(key);
    EXPECT_NEAR(heightOf(key), 6, 1e-9);
    EXPECT_TRUE(colourAtIs(image, topSample(prism), "#3a3a3a"));
    const QPointF c = centroid(prism.top);
    const auto countArea = around(image, QPointF(c.x(), c.y() + 5));
    EXPECT_LE(maxRed(countArea), 58 + 2) << "no count for a key never pressed; the face is #3a3a3a";
    const auto labelArea = around(image, QPointF(c.x(), c.y() - 4));
    if (key.starts_with("_gap")) {
      EXPECT_LE(maxRed(labelArea), 58 + 2) << "the gaps carry no label";
    } else {
      EXPECT_GT(maxRed(labelArea), 150) << "light label text";
    }
  }
  // Side faces shaded like a plot: right at 0.55, front at 0.75 of the top colour.
  // The right face of the last slot of the front row and the front face of Space are in view.
  const Prism& gap = prismOf(frame, "_gap_r");
  const Prism& space = prismOf(frame, "Space");
  const QPointF rightMid = (gap.right[0] + gap.right[1] + gap.right[2] + gap.right[3]) / 4;
  const QPointF frontMid = (space.front[0] + space.front[1] + space.front[2] + space.front[3]) / 4;
  EXPECT_TRUE(colourAtIs(image, rightMid, "#202020"));
  EXPECT_TRUE(colourAtIs(image, frontMid, "#2c2c2c"));
}

TEST_F(HeatmapFrameTest, TopKeysAreRedAndTwentyEightHighWithDarkTextAndTheirCount) {
  state.totalKeyPresses["Space"] = 12345;
  state.totalKeyPresses["KeyE"] = 12345;
  state.totalKeyPresses["KeyA"] = 6172;  // just under half: light text
  state.totalKeyPresses["KeyT"] = 1235;  // a tenth
  frame.setGameState(&state);
  const QImage image = draw("heatmap_played");

  for (const std::string key : {"Space", "KeyE"}) {
    SCOPED_TRACE(key);
    const Prism& prism = prismOf(frame, key);
    EXPECT_NEAR(heightOf(key), 28, 1e-9);
    EXPECT_TRUE(colourAtIs(image, topSample(prism), "#e63228"));
    const QPointF c = centroid(prism.top);
    EXPECT_LT(minRed(around(image, QPointF(c.x(), c.y() - 4))), 120) << "dark label text";
    EXPECT_LT(minRed(around(image, QPointF(c.x(), c.y() + 5))), 120) << "dark count text";
  }
  const Prism& a = prismOf(frame, "KeyA");
  EXPECT_NEAR(heightOf("KeyA"), 6 + 22 * 6172.0 / 12345, 1e-9);
  EXPECT_GT(maxRed(around(image, centroid(a.top) + QPointF(0, 5))), 245) << "light count text";
  const Prism& t = prismOf(frame, "KeyT");
  EXPECT_TRUE(colourAtIs(image, topSample(t), "#3b9aa8"));

  // The tallest columns still fit on the surface.
  for (const auto& [key, prism] : frame.framePrisms()) {
    for (const QPointF& p : prism.top) {
      EXPECT_GE(p.y(), 0) << key;
      EXPECT_LE(p.x(), 672) << key;
    }
  }
}

TEST_F(HeatmapFrameTest, AKeyWithoutASlotCanHoldTheMaximum) {
  state.totalKeyPresses["MediaPlay"] = 1000;
  state.totalKeyPresses["KeyA"] = 500;
  frame.setGameState(&state);
  const QImage image = draw("heatmap_unknown_max");
  EXPECT_NEAR(heightOf("KeyA"), 17, 1e-9);
  EXPECT_TRUE(colourAtIs(image, topSample(prismOf(frame, "KeyA")), "#f0dc32"));
  const QPointF c = centroid(prismOf(frame, "KeyA").top);
  EXPECT_GT(maxRed(around(image, QPointF(c.x(), c.y() - 4))), 245) << "a share of exactly 0.5 keeps light text";
  for (const auto& [key, prism] : frame.framePrisms()) EXPECT_LT(heightOf(key), 28) << key;
}

TEST_F(HeatmapFrameTest, MirroredPerspectiveDrawsTheSameColumnsMirrored) {
  state.totalKeyPresses["Escape"] = 40;
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  FrameContext context;
  context.painter = &painter;
  context.flipFactor = -1;
  context.originX = kOriginXFlipped;
  std::vector<std::pair<std::string, Prism>> prisms;
  drawHeatmapPass(context, &state, prisms);
  painter.end();
  keepFrame(image, "heatmap_mirrored");

  ASSERT_EQ(prisms.size(), 62u);
  EXPECT_EQ(prisms.front().first, "Escape");
  const Prism& escape = prisms.front().second;
  // The back corner of Escape lands on the flipped origin, raised by the full 28 pixels.
  EXPECT_NEAR(escape.top[0].x(), 496, 1e-9);
  EXPECT_NEAR(escape.top[0].y(), 42 - 28, 1e-9);
  EXPECT_TRUE(colourAtIs(image, topSample(escape), "#e63228"));
  EXPECT_EQ(prisms.back().first, "_gap_r");
}

TEST_F(HeatmapFrameTest, DrawsOnlyFromTheGameState) {
  state.totalKeyPresses["KeyQ"] = 3;
  const GameState before = state;
  frame.setGameState(&state);
  draw("heatmap_readonly");
  frame.setViewMode(ViewMode::Farm);
  paintFrame(frame);
  EXPECT_EQ(state, before);
}

// The kept picture after a change of counts against the heatmap drawn whole for the new counts.
struct CountChange {
  const char* name;
  double scale;
  std::string key;
  std::int64_t count;
  bool allColumns;  // a new largest count recolours every column
};

class HeatmapPictureTest : public ::testing::TestWithParam<CountChange> {
 protected:
  HeatmapPictureTest() {
    state.totalKeyPresses["Space"] = 12345;
    state.totalKeyPresses["KeyE"] = 9000;
    state.totalKeyPresses["KeyA"] = 5000;
    state.totalKeyPresses["KeyS"] = 4000;
    state.totalKeyPresses["KeyF"] = 300;
    state.totalKeyPresses["KeyW"] = 11000;
    state.totalKeyPresses["Num3"] = 700;
  }

  // One frame of the heatmap at the case's scale, through `picture` or, without one, drawn whole.
  QImage draw(HeatmapPicture* picture, const KeyLabelTexts* labels = nullptr) {
    const double scale = GetParam().scale;
    QImage image(static_cast<int>(672 * scale), static_cast<int>(378 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    FrameContext context;
    context.painter = &painter;
    context.labels = labels;
    std::vector<std::pair<std::string, Prism>> prisms;
    if (picture) {
      picture->draw(context, &state, prisms);
    } else {
      drawHeatmapPass(context, &state, prisms);
    }
    EXPECT_EQ(prisms.size(), 62u);
    return image;
  }

  GameState state = createDefaultGameState();
};

// Every labelled key's text changed in place, behind the kept picture's back (the program
// clears the picture when the labels change; these tests do not, on purpose): a column copied
// from the picture keeps its old text, a column drawn again shows the new one.
void relabelInPlace(KeyLabelTexts& labels) {
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (!slot.label.empty()) labels[std::string(slot.keyId)] = "#";
  });
}

// The smallest rectangle holding every pixel of `a` that differs from `b` by more than
// `perChannel` in any channel; empty when none does.
QRect differingBounds(const QImage& a, const QImage& b, int perChannel) {
  QRect bounds;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (most > perChannel) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST_P(HeatmapPictureTest, RedrawsOnlyTheChangedColumnsAndKeepsThePicture) {
  const CountChange& change = GetParam();
  HeatmapPicture picture;
  const QImage before = draw(&picture);
  EXPECT_TRUE(imagesMatch(before, draw(nullptr), PixelTolerance{2, 1.0, 0}));

  state.totalKeyPresses[change.key] = change.count;
  const QImage after = draw(&picture);
  const QImage whole = draw(nullptr);
  keepFrame(after, std::string("heatmap_partial_") + change.name);
  EXPECT_TRUE(imagesMatch(after, whole, PixelTolerance{2, 1.0, 0}));
  EXPECT_FALSE(imagesMatch(after, before, PixelTolerance{2, 0, 0})) << "the change shows";
}

// Which columns a draw lays anew, seen through labels changed behind the picture's back.
TEST_P(HeatmapPictureTest, LaysAnewOnlyWhatTheChangeReaches) {
  const CountChange& change = GetParam();
  const KeyLabelTexts layoutLabels;
  KeyLabelTexts shown;
  HeatmapPicture picture;
  EXPECT_TRUE(imagesMatch(draw(&picture, &shown), draw(nullptr, &layoutLabels), PixelTolerance{2, 1.0, 0}))
      << "the first picture is drawn whole";
  relabelInPlace(shown);
  const QImage oldLabels = draw(nullptr, &layoutLabels);
  const QImage newLabels = draw(nullptr, &shown);
  ASSERT_FALSE(imagesMatch(oldLabels, newLabels, PixelTolerance{2, 0, 0})) << "the new labels show";
  EXPECT_TRUE(imagesMatch(draw(&picture, &shown), oldLabels, PixelTolerance{2, 1.0, 0}))
      << "unchanged counts are only copied";

  state.totalKeyPresses[change.key] = change.count;
  const QImage partial = draw(&picture, &shown);
  keepFrame(partial, std::string("heatmap_laid_anew_") + change.name);
  if (change.allColumns) {
    EXPECT_TRUE(imagesMatch(partial, draw(nullptr, &shown), PixelTolerance{2, 1.0, 0})) << "every column anew";
    return;
  }
  const QRect anew = differingBounds(partial, draw(nullptr, &layoutLabels), 2);
  EXPECT_FALSE(anew.isEmpty()) << "the changed column is drawn anew, with its new label";
  // A third of the board's width: the changed column and those overlapping it, not the board.
  EXPECT_LT(anew.width(), partial.width() / 3) << anew.x() << "+" << anew.width();
}

INSTANTIATE_TEST_SUITE_P(Changes, HeatmapPictureTest,
                         ::testing::Values(CountChange{"one_more", 1, "KeyF", 301, false},
                                           CountChange{"one_more_ratio2", 2, "KeyF", 301, false},
                                           CountChange{"first_press_ratio2", 2, "KeyJ", 1, false},
                                           CountChange{"shrinks_ratio2", 2, "KeyA", 20, false},
                                           CountChange{"grows_between_tall_ratio2", 2, "KeyS", 10999, false},
                                           CountChange{"back_row_ratio2", 2, "Num3", 8000, false},
                                           CountChange{"new_maximum_ratio2", 2, "KeyF", 20000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeatmapPicture, MidFlipDrawsStraightOntoThePainter) {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyQ"] = 30;
  KeyLabelTexts labels;
  const auto draw = [&](HeatmapPicture* picture) {
    QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    FrameContext context;
    context.painter = &painter;
    context.flipFactor = 0.3;
    context.labels = &labels;
    std::vector<std::pair<std::string, Prism>> prisms;
    if (picture) {
      picture->draw(context, &state, prisms);
    } else {
      drawHeatmapPass(context, &state, prisms);
    }
    return image;
  };
  HeatmapPicture picture;
  const QImage unlabelled = draw(&picture);
  EXPECT_TRUE(imagesMatch(unlabelled, draw(nullptr), PixelTolerance{0, 0, 0}));
  // No picture is kept: labels changed behind its back show at once.
  relabelInPlace(labels);
  const QImage relabelled = draw(&picture);
  EXPECT_TRUE(imagesMatch(relabelled, draw(nullptr), PixelTolerance{0, 0, 0}));
  EXPECT_FALSE(imagesMatch(relabelled, unlabelled, PixelTolerance{2, 0, 0})) << "the new labels show";
}

}  // namespace
}  // namespace growdeck
