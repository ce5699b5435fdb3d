#include "host/icons.h"

#include <QColor>
#include <gtest/gtest.h>

#include "artefacts.h"

namespace growdeck {
namespace {

TEST(Icons, TrayFigureIsWhiteWithOnlyAlphaVaryingInsideItsBox) {
  const QImage image = trayIconImage();
  image.save(test::artefactPath("tray-icon.png"));
  ASSERT_EQ(image.size(), QSize(44, 44));
  int minX = 44, maxX = -1, minY = 44, maxY = -1, opaque = 0;
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 44; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 0) {
        EXPECT_EQ(image.pixel(x, y), 0u) << "at " << x << "," << y;
        continue;
      }
      EXPECT_EQ(c.rgb() & 0xffffff, 0xffffffu) << "at " << x << "," << y;
      if (c.alpha() == 255) ++opaque;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  EXPECT_GE(minX, 4);
  EXPECT_LE(maxX, 39);
  EXPECT_GE(minY, 4);
  EXPECT_LE(maxY, 41);
  EXPECT_GT(opaque, 200) << "the figure should be a solid shape, not a faint outline";
}

TEST(Icons, WindowIconIsARoundedGreenSquareWithAWhitePot) {
  const QImage image = windowIconImage();
  image.save(test::artefactPath("window-icon.png"));
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "corners are rounded off";
  const QColor edge = image.pixelColor(16, 2);
  EXPECT_EQ(edge.alpha(), 255);
  EXPECT_GT(edge.green(), edge.red());
  EXPECT_GT(edge.green(), edge.blue());
  const QColor pot = image.pixelColor(16, 26);
  EXPECT_GT(pot.red(), 230);
  EXPECT_GT(pot.green(), 230);
  EXPECT_GT(pot.blue(), 230);
}

}  // namespace
}  // namespace growdeck
