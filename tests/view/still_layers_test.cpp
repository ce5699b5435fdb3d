// The still layers composed once, with the moving parts drawn over them and each moving plot's
// cover laid over its moving parts, give the picture that drawing every layer in order gives:
// no still layer is laid twice or left out where moving parts meet, also after plots change.
#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "tests/support/image_compare.h"
#include "view/render_cache/still_layers.h"

namespace growdeck {
namespace {

using namespace testing_support;

// A row of overlapping plots, in board pixels: a translucent disc beneath, a moving disc that
// reaches into the neighbours, and a translucent bar above, each plot in its own colour.
struct Plot {
  QRectF under;
  QRectF moving;  // empty: nothing of it moves
  QRectF over;
  QColor colour;
};

std::vector<Plot> rowOfPlots() {
  std::vector<Plot> plots;
  for (int i = 0; i < 8; ++i) {
    const double x = 10 + 23.5 * i;
    plots.push_back({QRectF(x, 20 + (i % 3) * 7, 44, 40), i % 3 == 1 ? QRectF() : QRectF(x + 12, 8, 30, 46),
                     QRectF(x + 6, 40, 26, 9), QColor::fromHsv(i * 45, 200, 220, 190)});
  }
  return plots;
}

void drawUnder(QPainter& p, const Plot& plot) {
  p.setPen(QPen(plot.colour.darker(), 1));
  p.setBrush(plot.colour);
  p.drawEllipse(plot.under.adjusted(1.5, 1.5, -1.5, -1.5));
}
// `phase` up to 2 keeps it inside its reach.
void drawMoving(QPainter& p, const Plot& plot, double phase) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(plot.moving.adjusted(2 + phase, 2, -2 + phase, -2 - phase));
}
void drawOver(QPainter& p, const Plot& plot) {
  p.fillRect(plot.over.adjusted(1, 1, -1, -1), QColor(20, 20, 60, 140));
}

struct Placement {
  const char* name;
  double ratio;
  double scale;
  QPointF offset;
};

class StillLayersTest : public ::testing::TestWithParam<Placement> {
 protected:
  QImage blank() const {
    const Placement& at = GetParam();
    QImage image(QSize(240, 90) * at.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(at.ratio);
    image.fill(Qt::transparent);
    return image;
  }
  QTransform toDevice() const {
    const Placement& at = GetParam();
    return QTransform::fromScale(at.scale, at.scale) * QTransform::fromTranslate(at.offset.x(), at.offset.y()) *
           QTransform::fromScale(at.ratio, at.ratio);
  }
  QRect pixels(const QRectF& r) const {
    return r.isEmpty() ? QRect() : toDevice().mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  void setBoard(QPainter& p) const {
    const Placement& at = GetParam();
    p.setRenderHints(QPainter::Antialiasing);
    p.translate(at.offset);
    p.scale(at.scale, at.scale);
  }

  // Every layer drawn in its order.
  QImage drawnInOrder(double phase) const {
    QImage image = blank();
    QPainter p(&image);
    setBoard(p);
    for (const Plot& plot : plots) {
      drawUnder(p, plot);
      if (!plot.moving.isEmpty()) drawMoving(p, plot, phase);
      drawOver(p, plot);
    }
    return image;
  }

  // The base, then each moving plot's moving parts and cover.
  QImage composed(double phase) {
    // Each plot's layers: beneath, moving, above.
    std::vector<StillLayers::Layer> list;
    for (const Plot& plot : plots) {
      list.push_back({pixels(plot.under), false});
      list.push_back({pixels(plot.moving), true});
      list.push_back({pixels(plot.over), false});
    }
    std::vector<bool> redrawnLayers;
    for (const bool r : redrawn) redrawnLayers.insert(redrawnLayers.end(), 3, r);
    const StillLayers::Frame frame{toDevice(), QRect(QPoint(0, 0), blank().size()), GetParam().ratio,
                                   QPainter::Antialiasing};
    layers.update(frame, list, redrawnLayers, [&](QPainter& p, std::size_t index) {
      if (index % 3 == 0) {
        drawUnder(p, plots[index / 3]);
      } else {
        drawOver(p, plots[index / 3]);
      }
    });
    redrawn.assign(plots.size(), false);
    QImage image = blank();
    QPainter p(&image);
    const QTransform board = QTransform::fromTranslate(GetParam().offset.x(), GetParam().offset.y())
                                 .scale(GetParam().scale, GetParam().scale);
    const QTransform device = QTransform::fromScale(1 / GetParam().ratio, 1 / GetParam().ratio);
    p.setWorldTransform(device);
    layers.copyBase(p);
    for (std::size_t i = 0; i < plots.size(); ++i) {
      if (plots[i].moving.isEmpty()) continue;
      p.setWorldTransform(board);
      p.setRenderHints(QPainter::Antialiasing);
      drawMoving(p, plots[i], phase);
      p.setWorldTransform(device);
      layers.copyCover(p, 3 * i + 1);
    }
    return image;
  }

  void expectSamePicture(double phase, const char* when) {
    // A layer composed onto transparency first rounds once more than one drawn in place.
    const ImageDifference d = differenceOf(composed(phase), drawnInOrder(phase), 2);
    EXPECT_EQ(d.beyond, 0) << when << ": largest difference " << d.largest << " at " << d.worst.x() << ","
                           << d.worst.y();
  }

  std::vector<Plot> plots = rowOfPlots();
  std::vector<bool> redrawn = std::vector<bool>(plots.size(), false);
  StillLayers layers;
};

TEST_P(StillLayersTest, ComposedFrameIsEveryLayerDrawnInOrder) {
  expectSamePicture(0, "first frame");
  // Only the moving parts change from frame to frame; the layers are kept.
  expectSamePicture(1.5, "a later frame");
}

TEST_P(StillLayersTest, ChangedPlotsAreComposedAgainWhereTheyReach) {
  expectSamePicture(0, "before");
  // One plot stops moving, the first starts, and another's still layers are drawn anew.
  plots[3].moving = {};
  plots[1].moving = QRectF(plots[1].under.x() + 12, 8, 30, 46);
  plots[5].colour = QColor(30, 160, 60, 230);
  redrawn[5] = true;
  expectSamePicture(1, "after the plots changed");
  // A plot's still layers drawn differently without being told so keep their old picture.
  plots[6].colour = QColor(250, 250, 0, 255);
  const ImageDifference d = differenceOf(composed(1), drawnInOrder(1), 2);
  EXPECT_GT(d.beyond, 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, StillLayersTest,
                         ::testing::Values(Placement{"ratio1", 1, 1, {0, 0}}, Placement{"ratio2", 2, 1, {0, 0}},
                                           Placement{"scaled", 1, 1.1, {0.4, 0.6}},
                                           Placement{"scaled_ratio2", 2, 0.83, {11.5, 0.3}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck
