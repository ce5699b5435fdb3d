#include "host/icons.h"

#include <QColor>
#include <QPainter>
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

// How many pixels of the icon, laid on a panel of the given colour, stand out from it.
int pixelsStandingOut(const QImage& icon, QColor panel) {
  QImage shown(icon.size(), QImage::Format_ARGB32);
  shown.fill(panel);
  {
    QPainter painter(&shown);
    painter.drawImage(0, 0, icon);
  }
  shown.save(QString("tray-on-%1.png").arg(panel.name().mid(1)));
  int standing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())) > 80) ++standing;
  return standing;
}

TEST(Icons, TheTrayShowsTheFigureReadablyOnLightAndDarkPanels) {
  const QImage figure = trayIconImage();
  const QImage shown = withDarkOutline(figure);
  ASSERT_EQ(shown.size(), figure.size());
  // Xfce's default light panel and a dark one: the bare white figure all but vanishes on the
  // first; the outlined one stands out on both.
  const QColor light(0xe8, 0xe8, 0xe8), dark(0x30, 0x30, 0x30);
  EXPECT_LT(pixelsStandingOut(figure, light), 20);
  EXPECT_GT(pixelsStandingOut(shown, light), 300);
  EXPECT_GT(pixelsStandingOut(shown, dark), 300);
  // The figure itself stays white; the ring lies only around it.
  EXPECT_EQ(QColor(shown.pixel(22, 36)).lightness(), 255);
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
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
