/*
 * Checks the plot effects (the harvest burst, the pest-removal puff and the hit pulse) by drawing
 * them over a fixed box on a transparent 672 by 378 image and comparing with the plain box. The
 * same seed must give identical pixels and another seed different ones. Timing windows are tested
 * by comparing images at ages on either side of them. One more test checks that the harvest fruit
 * drawn by drawEmoji without antialiasing stays within two levels of the antialiased copy across
 * pixel ratios, scales and fractional positions.
 */
#include "view/plot_effects.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "view/render_cache/emoji_bitmaps.h"

namespace growdeck {
namespace {

using namespace testing_support;

// A one-column box 8 high at col 6, row 2 in the unflipped layout; its back top corner sits at
// (304, 162).
const Prism kBox = buildPrism(6, 2, 1, 8, 64, 32, 176, 42, 1);

template <class Draw>
QImage paint(Draw draw) {
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  painter.end();
  return image;
}

// This is the reference picture every effect is compared against.
QImage box() {
  return paint([](QPainter& p) { drawPrism(p, kBox, hexColor("#8B7355")); });
}

QImage burst(std::string_view crop, bool golden, double age, std::int64_t seed) {
  return paint([&](QPainter& p) {
    drawPrism(p, kBox, hexColor("#8B7355"));
    drawHarvestBurst(p, kBox, crop, golden, age, 1200, seed);
  });
}

QImage puff(double age, std::int64_t seed) {
  return paint([&](QPainter& p) {
    drawPrism(p, kBox, hexColor("#8B7355"));
    drawPestRemoval(p, kBox, age, 1200, seed);
  });
}

TEST(HarvestBurst, SameSeedSamePatternOtherSeedOtherPattern) {
  const std::int64_t seed = 1'700'000'000'123;
  const QImage first = burst("apple", false, 600, seed);
  keepFrame(first, "burst_600ms");
  // QImage equality compares pixels, so this requires the pattern to depend only on crop, golden,
  // age and seed.
  EXPECT_EQ(first, burst("apple", false, 600, seed));
  EXPECT_NE(first, burst("apple", false, 600, seed + 1));
  EXPECT_NE(first, box()) << "the burst draws something at 600 ms";
}

TEST(HarvestBurst, GoldenHarvestAddsParticlesOnlyInItsWindow) {
  const std::int64_t seed = 1'700'000'000'777;
  EXPECT_NE(burst("apple", true, 500, seed), burst("apple", false, 500, seed));
  // Before 60 ms and after 1020 ms the golden particles are not drawn.
  EXPECT_EQ(burst("apple", true, 50, seed), burst("apple", false, 50, seed));
  EXPECT_EQ(burst("apple", true, 1100, seed), burst("apple", false, 1100, seed));
}

TEST(HarvestBurst, FlashCoversAllFacesWhilePestFlashCoversOnlyTheTop) {
  const QImage harvest = burst("apple", false, 0, 1);
  const QImage removal = puff(0, 1);
  const QImage plain = box();
  const QPoint right = centroid(kBox.right).toPoint();
  // 18 px left of the top's centroid still lies inside the top face, which reaches 32 px to either
  // side of its centre.
  const QPoint top = centroid(kBox.top).toPoint() + QPoint(-18, 0);
  // At age 0 the harvest flash changes the right face, while the pest flash leaves it untouched.
  EXPECT_NE(harvest.pixelColor(right), plain.pixelColor(right));
  EXPECT_EQ(removal.pixelColor(right), plain.pixelColor(right));
  EXPECT_NE(removal.pixelColor(top), plain.pixelColor(top));
  // Green tint: (100, 220, 100) at alpha 0.4 over the soil.
  const QColor tinted = removal.pixelColor(top);
  EXPECT_GT(tinted.green(), plain.pixelColor(top).green());
}

TEST(HarvestBurst, UnknownCropFallsBackToTheAppleAndDefaultRed) {
  EXPECT_EQ(burst("no-such-crop", false, 600, 42), burst("apple", false, 600, 42));
}

// The burst's fruit is a bitmap drawn scaled without antialiasing, which only touches its
// transparent margin: the picture stays that of the antialiased copy within two levels.
TEST(HarvestBurst, ScaledFruitWithoutAntialiasingKeepsThePicture) {
  for (const double ratio : {1.0, 2.0}) {
    for (const double scale : {20.0 / 30, 23.0 / 30, 27.0 / 30, 1.0}) {
      for (const QPointF at : {QPointF(40, 40), QPointF(40.3, 39.6), QPointF(40.75, 40.5)}) {
        const auto draw = [&](bool antialiased) {
          QImage image(static_cast<int>(80 * ratio), static_cast<int>(80 * ratio), QImage::Format_ARGB32_Premultiplied);
          image.setDevicePixelRatio(ratio);
          image.fill(Qt::transparent);
          QPainter p(&image);
          p.setRenderHint(QPainter::SmoothPixmapTransform);
          p.setRenderHint(QPainter::Antialiasing, antialiased);
          p.translate(at);
          p.scale(scale, scale);
          drawEmoji(p, "🍎", 30, QPointF(0, 0));
          p.end();
          return image;
        };
        SCOPED_TRACE(::testing::Message()
                     << "ratio " << ratio << " scale " << scale << " at " << at.x() << "," << at.y());
        const QImage plain = draw(false);
        EXPECT_TRUE(imagesMatch(plain, draw(true), PixelTolerance{2, 1.0, 0}));
        QImage empty(plain.size(), plain.format());
        empty.fill(Qt::transparent);
        EXPECT_FALSE(imagesMatch(plain, empty, PixelTolerance{2, 0, 0})) << "the fruit is drawn";
      }
    }
  }
}

TEST(PestRemoval, SameSeedSamePatternAndNothingLeftAtTheEnd) {
  EXPECT_EQ(puff(400, 99), puff(400, 99));
  EXPECT_NE(puff(400, 99), puff(400, 100));
  EXPECT_EQ(puff(1199, 99), box()) << "past 840 ms every layer has ended";
}

TEST(HitPulse, ScaleAndVeilFollowTheAge) {
  const QImage start = paint([](QPainter& p) { drawHitPulse(p, kBox, hexColor("#8B7355"), 0); });
  const QImage plain = box();
  const QPoint top = centroid(kBox.top).toPoint() + QPoint(-18, 0);
  // Age 0: unscaled, veiled white at 0.4.
  const QColor veiled = start.pixelColor(top);
  // 0x8B * 0.6 + 255 * 0.4 = 83.4 + 102 = 185.4, which is white at alpha 0.4 over the soil, with
  // two levels allowed for rounding.
  EXPECT_NEAR(veiled.red(), 0x8B * 0.6 + 255 * 0.4, 2);
  const QImage late = paint([](QPainter& p) { drawHitPulse(p, kBox, hexColor("#8B7355"), 199.9); });
  // Just before 200 ms the pulse has faded to within one level of the plain box.
  EXPECT_LE(std::abs(late.pixelColor(top).red() - plain.pixelColor(top).red()), 1);
}

}  // namespace
}  // namespace growdeck
