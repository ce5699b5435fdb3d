#pragma once

#include <string>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "artefacts.h"
#include "farm/animations.h"
#include "farm/board_layout.h"
#include "farm/game_state.h"
#include "farm/new_game.h"
#include "tests/support/image_compare.h"
#include "view/farm_view.h"

namespace growdeck::testing_support {

// Clocks the test moves by hand, so every frame is exact.
struct ManualClocks {
  Millis wall = 1'700'000'000'000;
  double monotonic = 5'000;
  FarmView::Clocks clocks() {
    return {[this] { return wall; }, [this] { return monotonic; }};
  }
};

// Paints one frame at the given scale into a transparent image of the board's size times it.
inline QImage paintFrame(FarmView& frame, double scale = 1) {
  QImage image(static_cast<int>(672 * scale), static_cast<int>(378 * scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  frame.drawFrame(painter);
  painter.end();
  return image;
}

// Keeps a frame for people to look at.
inline void keepFrame(const QImage& image, const std::string& name) {
  image.save(test::artefactPath(QString::fromStdString(name) + ".png"));
}

inline const Prism& prismOf(const FarmView& frame, const std::string& key) {
  for (const auto& [k, prism] : frame.framePrisms())
    if (k == key) return prism;
  throw std::runtime_error("no prism for " + key);
}

inline std::string colourAt(const QImage& image, QPointF p, double scale = 1) {
  return image.pixelColor(static_cast<int>(p.x() * scale), static_cast<int>(p.y() * scale)).name().toStdString();
}

// The colour at a point of the board against the one expected, within the 2 levels of 255 by
// which another processor's blending may round it differently.
inline ::testing::AssertionResult colourAtIs(const QImage& image, QPointF p, const std::string& expected,
                                             double scale = 1) {
  const QColor actual = image.pixelColor(static_cast<int>(p.x() * scale), static_cast<int>(p.y() * scale));
  return colourNear(actual, QColor(QString::fromStdString(expected)), 2);
}

}  // namespace growdeck::testing_support
