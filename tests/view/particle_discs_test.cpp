/*
 * Checks that blendDiscs, which blends disc particles by hand into a premultiplied QImage on
 * device pixels, matches paintDiscs drawn through QPainter under withDevicePixels to within two
 * levels. The cases vary the painter's scale, opacity, colour and clip over a background that
 * mixes transparent, opaque and translucent pixels. Further tests require pixels outside a clip to
 * keep their exact values, and require blendDiscs to return false for a target it does not handle:
 * a non-premultiplied format, another composition mode, or a QPixmap.
 */
#include "view/render_cache/particle_discs.h"

#include <vector>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <gtest/gtest.h>

#include "tests/support/image_compare.h"
#include "view/render_cache/device_blit.h"

namespace growdeck {
namespace {

using testing_support::imagesMatch;
using testing_support::PixelTolerance;

// The hand blend rounds the colour's products in another order than Qt's: two levels of 255.
constexpr PixelTolerance kBlendTolerance{2, 1.0, 0};

// A background with something of everything: transparent, opaque soil, a translucent veil.
QImage background(QSize size) {
  // The left half is opaque soil and a full-width band over the middle third has alpha 90;
  // everything else stays transparent, so both blend routes meet all three kinds of destination
  // pixel.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(0x8B, 0x73, 0x55));
  painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), QColor(255, 255, 255, 90));
  return image;
}

// Discs of every radius a burst uses, at every quarter offset, overlapping one another and the
// image's edges.
std::vector<DeviceDisc> scatter(QSize size) {
  // Radii run 1, 4, 7 and so on up to 22. Centres step by 37 and 23 modulo the size plus 8, minus
  // 4, so x spans -4 to width + 3 and some discs stick past the edges.
  std::vector<DeviceDisc> discs;
  int i = 0;
  for (int radius = 1; radius <= 24; radius += 3)
    for (int fx = 0; fx < kDiscQuarters; ++fx)
      for (int fy = 0; fy < kDiscQuarters; ++fy, ++i)
        discs.push_back(
            {QPoint((i * 37) % (size.width() + 8) - 4, (i * 23) % (size.height() + 8) - 4), radius, fx, fy});
  return discs;
}

// One parameter set; its name also names the instantiated test.
struct Case {
  const char* name;
  double scale;  // the painter's transform; discs are placed on device pixels whatever it is
  double opacity;
  QRgb rgb;
  QRegion clip;  // in the painter's units; empty for none
};

class BlendDiscsTest : public ::testing::TestWithParam<Case> {};

TEST_P(BlendDiscsTest, MatchesTheCopiesQPainterMakes) {
  const Case& c = GetParam();
  const QSize size(120, 90);
  const std::vector<DeviceDisc> discs = scatter(size);
  // Both routes draw the same discs onto a fresh copy of the same background, so the two images
  // differ only in the path taken.
  const auto draw = [&](bool direct) {
    QImage image = background(size);
    QPainter painter(&image);
    painter.scale(c.scale, c.scale);
    if (!c.clip.isEmpty()) painter.setClipRegion(c.clip);
    if (direct) {
      // Every case here must take the hand path; a false return means nothing was drawn.
      EXPECT_TRUE(blendDiscs(painter, discs, c.rgb, c.opacity));
    } else {
      withDevicePixels(painter, [&] { paintDiscs(painter, discs, c.rgb, c.opacity); });
    }
    painter.end();
    return image;
  };
  const QImage direct = draw(true);
  const QImage painted = draw(false);
  EXPECT_TRUE(imagesMatch(direct, painted, kBlendTolerance));
  EXPECT_FALSE(imagesMatch(direct, background(size), kBlendTolerance)) << "the discs draw something";
}

// Each clip is given in painter units, so at scale 2 QRegion(3, 2, 20, 15) covers device pixels
// (6, 4) through (45, 33).
INSTANTIATE_TEST_SUITE_P(Placements, BlendDiscsTest,
                         ::testing::Values(Case{"opaque", 1, 1, qRgb(0xFF, 0xD7, 0x00), {}},
                                           Case{"fading", 1, 0.37, qRgb(0x4A, 0xDE, 0x80), {}},
                                           Case{"faint", 1, 0.02, qRgb(0xE0, 0x30, 0x30), {}},
                                           Case{"clipped", 1, 0.8, qRgb(0xFF, 0xD7, 0x00),
                                                QRegion(10, 5, 40, 30) + QRegion(70, 40, 30, 45)},
                                           Case{"ratio2_clipped", 2, 0.6, qRgb(0x30, 0x60, 0xF0),
                                                QRegion(3, 2, 20, 15) + QRegion(35, 20, 15, 22)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendDiscs, LeavesPixelsOutsideTheClipAlone) {
  const QSize size(120, 90);
  // Every pixel outside this rect must be bit-for-bit unchanged. Inside it, more than 100 must
  // change, which shows the clip let discs through.
  const QRect inside(30, 20, 50, 40);
  QImage image = background(size);
  QPainter painter(&image);
  painter.setClipRect(inside);
  ASSERT_TRUE(blendDiscs(painter, scatter(size), qRgb(0xFF, 0, 0), 1));
  painter.end();
  const QImage before = background(size);
  int changedInside = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      if (inside.contains(x, y)) {
        changedInside += image.pixel(x, y) != before.pixel(x, y);
      } else {
        ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(changedInside, 100);
}

// Where the discs cannot be blended by hand, nothing is drawn and the caller goes through
// QPainter.
TEST(BlendDiscs, RefusesWhatItCannotBlendPlainly) {
  const std::vector<DeviceDisc> discs{{QPoint(10, 10), 8, 1, 2}};
  {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(blendDiscs(painter, discs, qRgb(255, 0, 0), 1)) << "not premultiplied";
  }
  {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    EXPECT_FALSE(blendDiscs(painter, discs, qRgb(255, 0, 0), 1)) << "another composition mode";
  }
  {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    EXPECT_FALSE(blendDiscs(painter, discs, qRgb(255, 0, 0), 1)) << "not an image";
  }
}

}  // namespace
}  // namespace growdeck
