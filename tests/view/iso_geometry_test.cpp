/*
 * Checks the isometric helpers against hand-computed numbers on a grid of 64 by 32 tiles whose
 * origin sits at y 42, from projection and extents through box faces, hit testing and shading to
 * text placement and outlines. Most expected values follow from one rule the corner cases pin
 * down: x = originX + 32 * flip * (col - row), y = 42 + 16 * (col + row). The drawing tests paint
 * on transparent QImages and read pixels back, so they depend on Qt's rasteriser as well as on the
 * helpers.
 */
#include "view/iso_geometry.h"

#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "tests/support/image_compare.h"

namespace growdeck {
namespace {

// Compares both coordinates to within 1e-9, so values that look exact still pass after floating
// rounding in the projection arithmetic.
void expectPoint(QPointF actual, double x, double y) {
  EXPECT_NEAR(actual.x(), x, 1e-9);
  EXPECT_NEAR(actual.y(), y, 1e-9);
}

struct CornerCase {
  double col, row, originX, flip, x, y;
};

TEST(IsoProject, BoardCornersInBothOrientations) {
  // Each row projects one board corner, e.g. col 15, row 0, flip 1: x = 176 + 32 * 15 = 656, y =
  // 42 + 16 * 15 = 282. The second row mirrors the first about x = 336, so flip -1 with origin 496
  // sends col 15, row 0 to 2 * 336 - 656 = 16.
  const CornerCase cases[] = {
      {0, 0, 176, 1, 176, 42},  {15, 0, 176, 1, 656, 282}, {0, 5, 176, 1, 16, 122},   {15, 5, 176, 1, 496, 362},
      {0, 0, 496, -1, 496, 42}, {15, 0, 496, -1, 16, 282}, {0, 5, 496, -1, 656, 122}, {15, 5, 496, -1, 176, 362},
  };
  for (const auto& c : cases) {
    // All cases share one EXPECT site, so the trace labels any failure with that case's inputs.
    SCOPED_TRACE(testing::Message() << "col " << c.col << " row " << c.row << " flip " << c.flip);
    expectPoint(isoProject(c.col, c.row, 64, 32, c.originX, 42, c.flip), c.x, c.y);
  }
}

TEST(IsoProject, ZeroFlipCollapsesToVerticalLine) {
  // With flip 0 the column-minus-row term is multiplied away, so every point lands on the origin's
  // x whatever its column or row.
  for (double col : {0.0, 3.5, 15.0})
    for (double row : {0.0, 2.0, 5.0}) EXPECT_DOUBLE_EQ(isoProject(col, row, 64, 32, 336, 42, 0).x(), 336);
}

TEST(ComputeExtents, BothOrientationsShareSizeAndDifferInOriginX) {
  const BoardExtents plain = computeExtents(64, 32, 16, 1);
  EXPECT_DOUBLE_EQ(plain.width, 672);
  EXPECT_DOUBLE_EQ(plain.height, 378);
  EXPECT_DOUBLE_EQ(plain.originX, 176);
  EXPECT_DOUBLE_EQ(plain.originY, 42);
  const BoardExtents flipped = computeExtents(64, 32, 16, -1);
  EXPECT_DOUBLE_EQ(flipped.width, 672);
  EXPECT_DOUBLE_EQ(flipped.height, 378);
  EXPECT_DOUBLE_EQ(flipped.originX, 496);
  EXPECT_DOUBLE_EQ(flipped.originY, 42);
  // The two origins are mirror images about the board's centre: (176 + 496) / 2 = 336 = 672 / 2,
  // so a flipped board fills the same image size.
  EXPECT_DOUBLE_EQ((plain.originX + flipped.originX) / 2, plain.width / 2);
}

TEST(BuildPrism, UnflippedFacesFollowTheVertexOrder) {
  const Prism p = buildPrism(0, 0, 1, 8, 64, 32, 176, 42, 1);
  // A=(176,42) B=(208,58) C=(176,74) D=(144,58), raised by 8.
  expectPoint(p.top[0], 176, 34);
  expectPoint(p.top[1], 208, 50);
  expectPoint(p.top[2], 176, 66);
  expectPoint(p.top[3], 144, 50);
  // The right face hangs under the top's edge from B to C: it starts at B', C' and goes down to C,
  // then B.
  expectPoint(p.right[0], 208, 50);
  expectPoint(p.right[1], 176, 66);
  expectPoint(p.right[2], 176, 74);
  expectPoint(p.right[3], 208, 58);
  // The front face hangs under the edge from D to C: D', C', C, then D.
  expectPoint(p.front[0], 144, 50);
  expectPoint(p.front[1], 176, 66);
  expectPoint(p.front[2], 176, 74);
  expectPoint(p.front[3], 144, 58);
}

TEST(BuildPrism, NegativeFlipSwapsSideFacesSoRightStaysOnTheRight) {
  // The third argument widens the box along columns only: the row edge checked below sits at row 1
  // + 1 = 2, not 1 + 1.5.
  const Prism p = buildPrism(2, 1, 1.5, 12, 64, 32, 496, 42, -1);
  EXPECT_GT(centroid(p.right).x(), centroid(p.top).x());
  EXPECT_LT(centroid(p.front).x(), centroid(p.top).x());
  const Prism unflipped = buildPrism(2, 1, 1.5, 12, 64, 32, 176, 42, 1);
  EXPECT_GT(centroid(unflipped.right).x(), centroid(unflipped.top).x());
  // The face on the row edge is `right` when mirrored, `front` otherwise.
  expectPoint(p.right[0], isoProject(2, 2, 64, 32, 496, 42, -1).x(), isoProject(2, 2, 64, 32, 496, 42, -1).y() - 12);
  // A flip of 0 keeps the unflipped face order, so right starts at the top's second corner instead
  // of being swapped as for a negative flip.
  const Prism zero = buildPrism(2, 1, 1.5, 12, 64, 32, 336, 42, 0);
  EXPECT_EQ(zero.right[0], zero.top[1]);
}

TEST(Centroid, IsTheMeanOfThePoints) {
  const Prism p = buildPrism(0, 0, 1, 8, 64, 32, 176, 42, 1);
  // The top's centroid is the mean of (176,34), (208,50), (176,66) and (144,50), which is (176,
  // 50). The side faces average to x 192 and 160, both at y 62.
  expectPoint(centroid(p.top), 176, 50);
  expectPoint(centroid(p.right), 192, 62);
  expectPoint(centroid(p.front), 160, 62);
  const Prism wide = buildPrism(1.5, 1, 2, 26, 64, 32, 176, 42, 1);
  // Columns 1.5 to 3.5 and rows 1 to 2 centre on col 2.5, row 1.5, so x = 176 + 32 * 1 = 208 and y
  // = 42 + 16 * 4 - 26 = 80.
  expectPoint(centroid(wide.top), 176 + 32 * (2.5 - 1.5), 42 + 16 * (2.5 + 1.5) - 26);
}

TEST(PointInPolygon, EvenOddWithStrictComparisons) {
  const std::array<QPointF, 4> square = {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)};
  EXPECT_TRUE(pointInPolygon(5, 5, square));
  EXPECT_FALSE(pointInPolygon(15, 5, square));
  EXPECT_FALSE(pointInPolygon(5, -1, square));
  // Left edge counts (x < 10 for the crossing at the right edge), right edge does not.
  EXPECT_TRUE(pointInPolygon(0, 5, square));
  EXPECT_FALSE(pointInPolygon(10, 5, square));
  // Top edge y = 0: both vertical edges cross there (yi > 0 differs from yj > 0), bottom does not.
  EXPECT_TRUE(pointInPolygon(5, 0, square));
  EXPECT_FALSE(pointInPolygon(5, 10, square));
}

TEST(PointInPrism, PointOnSharedEdgeOfTopAndRight) {
  const Prism p = buildPrism(0, 0, 1, 8, 64, 32, 176, 42, 1);
  // Midpoint of the shared edge B'C' between top and right.
  const double x = 192, y = 58;
  // The strict comparisons give the midpoint (192, 58) of B'C' to one face only, and pointInPrism
  // must still accept it through whichever face claims it.
  const bool top = pointInPolygon(x, y, p.top);
  const bool right = pointInPolygon(x, y, p.right);
  EXPECT_NE(top, right) << "exactly one of the two faces claims a point on their shared edge";
  EXPECT_TRUE(pointInPrism(x, y, p));
  // The three face centroids lie inside. (176, 80) lies below the bottom corner C at y 74, and
  // (176, 30) lies above the raised back corner A' at y 34.
  EXPECT_TRUE(pointInPrism(176, 50, p));
  EXPECT_TRUE(pointInPrism(192, 62, p));
  EXPECT_TRUE(pointInPrism(160, 62, p));
  EXPECT_FALSE(pointInPrism(176, 80, p));
  EXPECT_FALSE(pointInPrism(176, 30, p));
}

TEST(ScaleColor, RoundsHalfUpClampsAndWritesLowerCase) {
  const struct {
    const char* in;
    double factor;
    const char* out;
  } cases[] = {
      {"#FF6B6B", 0.55, "#8c3b3b"}, {"#FF6B6B", 1.3, "#ff8b8b"},  {"#8B8B8B", 0.55, "#4c4c4c"},
      {"#3a3a3a", 0.75, "#2c2c2c"}, {"#8B7355", 0.55, "#4c3f2f"}, {"#8B7355", 0.75, "#685640"},
      {"#4c3f2f", 0.7, "#352c21"},  {"#685640", 0.7, "#493c2d"},  {"#8B7355", 0.7, "#61513b"},
      {"#010101", 0.5, "#010101"},  {"#030303", 0.5, "#020202"},  {"#0A0B0C", 1.0, "#0a0b0c"},
      {"#FFFFFF", 0.0, "#000000"},  {"#101010", -1.0, "#000000"},
  };
  // Worked rows: 255 * 0.55 = 140.25 rounds to 0x8c, and 255 * 1.3 = 331.5 clamps to 0xff. 1 * 0.5
  // = 0.5 rounds half up to 0x01, and 3 * 0.5 = 1.5 to 0x02. Rows chain: #8B7355 at 0.55 gives
  // #4c3f2f, and 76 * 0.7 = 53.2 gives its 0x35 at 0.7.
  for (const auto& c : cases) {
    EXPECT_EQ(scaleColor(c.in, c.factor), c.out) << c.in << " x " << c.factor;
    // The QColor route must agree with the string route; QColor::name() yields lower-case #rrggbb,
    // matching the expected strings.
    EXPECT_EQ(scaleQColor(hexColor(c.in), c.factor).name().toStdString(), c.out) << c.in;
  }
}

TEST(HexColor, RejectsMalformedText) {
  // Text without the leading # or with a non-hex digit yields an invalid QColor, while lower-case
  // digits are accepted.
  EXPECT_FALSE(hexColor("8B7355").isValid());
  EXPECT_FALSE(hexColor("#8B73G5").isValid());
  EXPECT_EQ(hexColor("#8b7355"), QColor(0x8b, 0x73, 0x55));
}

TEST(TopFaceTextMatrix, MatchesTheAffineCoefficients) {
  // sqrt(1024 + 256) = sqrt(1280) is the length of one (32, 16) step along a tile edge.
  const double len = std::sqrt(32.0 * 32 + 16 * 16);
  for (double flip : {1.0, -1.0, 0.0, 0.5}) {
    const QTransform t = topFaceTextMatrix(flip);
    // x' = a x + c y + e, y' = b x + d y + f.
    EXPECT_NEAR(t.m11(), 32 / len, 1e-12);
    EXPECT_NEAR(t.m12(), 16 * flip / len, 1e-12);
    EXPECT_NEAR(t.m21(), -32 * flip / len, 1e-12);
    EXPECT_NEAR(t.m22(), 16 / len, 1e-12);
    EXPECT_EQ(t.dx(), 0);
    EXPECT_EQ(t.dy(), 0);
    // (32 * 16 + 32 * 16 * flip^2) / 1280 = 0.4 * (1 + flip^2), which is positive for any flip,
    // including 0 and 0.5.
    EXPECT_NEAR(t.determinant(), 0.4 * (1 + flip * flip), 1e-12);
  }
  // The text's x axis follows the unit step along a tile's column edge.
  const QPointF unit = topFaceTextMatrix(1).map(QPointF(1, 0));
  EXPECT_NEAR(unit.x(), 32 / len, 1e-12);
  EXPECT_NEAR(unit.y(), 16 / len, 1e-12);
}

TEST(TopFaceTextTransform, TranslatesToAnchorThenLaysTextFlat) {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.scale(2, 2);
  // The painter already scales by 2, so the anchor (100, 50) lands at device (200, 100): the
  // helper composes onto the existing transform rather than replacing it. With flip -1 the text's
  // x axis climbs along (32, -16) / len, doubled by that scale.
  topFaceTextTransform(painter, QPointF(100, 50), -1);
  const QPointF origin = painter.transform().map(QPointF(0, 0));
  expectPoint(origin, 200, 100);
  const double len = std::sqrt(32.0 * 32 + 16 * 16);
  const QPointF x1 = painter.transform().map(QPointF(1, 0));
  expectPoint(x1, 200 + 2 * 32 / len, 100 - 2 * 16 / len);
}

TEST(DrawPrism, ShadesAndOutlinesEachFace) {
  QImage image(672, 378, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A box at col 4, row 1, two columns wide and 20 high; its back top corner A' is at (176 + 96,
  // 42 + 80 - 20) = (272, 102).
  const Prism p = buildPrism(4, 1, 2, 20, 64, 32, 176, 42, 1);
  drawPrism(painter, p, hexColor("#8B7355"));
  painter.end();
  auto at = [&](QPointF q) { return image.pixelColor(q.toPoint()); };
  // The top keeps the base colour; right and front match scaleColor at 0.55 and 0.75, as in the
  // ScaleColor table.
  EXPECT_TRUE(testing_support::colourNear(at(centroid(p.top)), QColor("#8b7355")));
  EXPECT_TRUE(testing_support::colourNear(at(centroid(p.right)), QColor("#4c3f2f")));
  EXPECT_TRUE(testing_support::colourNear(at(centroid(p.front)), QColor("#685640")));
  // The stroke of the top face reaches half a pixel above the back corner A'.
  EXPECT_GT(image.pixelColor(static_cast<int>(p.top[0].x()), static_cast<int>(p.top[0].y()) - 1).alpha(), 0);
}

// The outline drawn by filling its ring covers the same pixels as Qt's stroke of the same pen,
// on a 2x surface where the ring is used, for a box at a fractional place.
TEST(StrokeRing, CoversWhatAOnePixelPenCovers) {
  // A fractional column, width and origin put the edges between pixel centres, where a ring off by
  // half a pixel would show.
  const Prism p = buildPrism(4.25, 1, 1.75, 20, 64, 32, 176.3, 42.6, 1);
  const auto render = [&](bool ring) {
    QImage image(1344, 756, QImage::Format_ARGB32_Premultiplied);
    // Ratio 2 is where the ring is used, so the image is 1344 by 756 device pixels for a 672 by
    // 378 board.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Face* face : {&p.top, &p.right, &p.front}) {
      QPainterPath path((*face)[0]);
      for (std::size_t i = 1; i < face->size(); ++i) path.lineTo((*face)[i]);
      path.closeSubpath();
      if (ring) {
        // strokeRing returns an optional, and it holds a value for these faces because each one
        // encloses area.
        painter.fillPath(*strokeRing(*face, 1), Qt::black);
      } else {
        painter.strokePath(path, QPen(Qt::black, 1));
      }
    }
    return image;
  };
  const QImage byRing = render(true);
  const QImage byStroke = render(false);
  int covered = 0;
  long long difference = 0;
  int largest = 0;
  for (int y = 0; y < byRing.height(); ++y) {
    for (int x = 0; x < byRing.width(); ++x) {
      // Only alpha is compared, since both routes fill in plain black.
      const int a = qAlpha(byRing.pixel(x, y));
      const int b = qAlpha(byStroke.pixel(x, y));
      if (b > 0) ++covered;
      difference += std::abs(a - b);
      largest = std::max(largest, std::abs(a - b));
    }
  }
  // Requiring over 500 covered pixels keeps the averages below from passing on an empty picture.
  ASSERT_GT(covered, 500);
  // Antialiasing rounds a little differently, most where two edges meet; the coverage is the
  // same (a ring half a pixel too wide or off by half a pixel differs by dozens on average).
  EXPECT_LE(largest, 80);
  EXPECT_LE(static_cast<double>(difference) / covered, 2.0);
}

TEST(StrokeRing, NothingForAFaceWithoutArea) {
  // All four corners share y = 10, so the face encloses no area; a span of two points cannot
  // enclose any either.
  const Face flat{QPointF(10, 10), QPointF(20, 10), QPointF(30, 10), QPointF(15, 10)};
  EXPECT_FALSE(strokeRing(flat, 1).has_value());
  EXPECT_FALSE(strokeRing(std::span<const QPointF>(flat.data(), 2), 1).has_value());
}

}  // namespace
}  // namespace growdeck
