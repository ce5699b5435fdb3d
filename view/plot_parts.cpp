#include "view/plot_parts.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include "farm/growth_rules.h"
#include "view/canvas_text.h"
#include "view/plot_effects.h"
#include "view/plot_measures.h"
#include "view/plot_reach.h"
#include "view/render_cache/device_blit.h"
#include "view/render_cache/emoji_bitmaps.h"

namespace growdeck {

using namespace plot_measures;

namespace {

constexpr double kPi = std::numbers::pi;

struct TextSize {
  double advance = 0;
  double height = 0;
};

// Labels never change, so each is measured once. Asked for every plot of every frame: looked
// up by the text itself, without making a string of it. The frame loop asks on the UI thread
// and the painting on the board's pool thread.
TextSize labelSize(std::string_view label) {
  static std::mutex lock;
  static std::deque<std::string> texts;
  static std::unordered_map<std::string_view, TextSize> sizes;
  const std::lock_guard guard(lock);
  auto it = sizes.find(label);
  if (it == sizes.end()) {
    const QFontMetricsF metrics(sansFont(kLabelFontSize, true));
    const std::string_view text = texts.emplace_back(label);
    it = sizes.emplace(text, TextSize{metrics.horizontalAdvance(toQString(label)), metrics.height()}).first;
  }
  return it->second;
}

// The widest character a countdown shows, and the text's height, in the larger of its fonts.
TextSize countdownCharacter() {
  static const TextSize size = [] {
    TextSize s;
    for (const int pixelSize : {kFallowFontSize, kOverworkedFontSize}) {
      const QFontMetricsF metrics(sansFont(pixelSize, true));
      for (const QChar ch : QStringLiteral("0123456789:s-"))
        s.advance = std::max(s.advance, metrics.horizontalAdvance(ch));
      s.height = std::max(s.height, metrics.ascent() + metrics.descent());
    }
    return s;
  }();
  return size;
}

}  // namespace

bool showsPest(Stage stage) {
  return stage == Stage::Watering || stage == Stage::Sprout || stage == Stage::Tree || stage == Stage::Fruit;
}

QRectF boxExtent(const Prism& prism) {
  return pointsBounds(prism.top) | pointsBounds(prism.right) | pointsBounds(prism.front);
}

QRectF boxReach(const Prism& prism) { return boxExtent(prism).adjusted(-kEdge, -kEdge, kEdge, kEdge); }

void drawStillIcon(QPainter& painter, std::string_view icon, QPointF c) {
  if (!icon.empty()) drawEmoji(painter, icon, kIconSize, QPointF(c.x(), c.y() - kIconLift));
}

void drawRipeCrop(QPainter& painter, std::string_view crop, QPointF c, double bob) {
  if (crop.empty()) return;
  drawBitmap(painter, QPointF(c.x() - kCropBitmapHalf, c.y() - kIconLift - kCropBitmapHalf + bob),
             emojiBitmap(crop, bitmapRatio(painter)));
}

QRectF stillIconReach(QPointF c) {
  return around(QPointF(c.x(), c.y() - kIconLift), emojiHalf(kIconSize), emojiHalf(kIconSize));
}

QRectF ripeCropReach(QPointF c) {
  // Held to whole device pixels, the bob may reach a pixel further.
  return around(QPointF(c.x(), c.y() - kIconLift), kCropBitmapHalf + kEdge,
                kCropBitmapHalf + kBobAmplitude + kEdge + 1);
}

void drawRipeGlow(QPainter& painter, const Prism& prism, const PlotMotion& motion) {
  QColor veil(255, 255, 255);
  veil.setAlphaF(static_cast<float>(motion.glowVeil));
  fillFace(painter, prism.top, veil, false);
  const QPointF c = centroid(prism.top);
  for (std::size_t m = 0; m < motion.dots.size(); ++m) {
    QColor dot(255, 255, 255);
    dot.setAlphaF(static_cast<float>(motion.dotAlpha[m]));
    fillCircle(painter, c + motion.dots[m], kDotRadius, dot);
  }
}

QRectF ripeDotsReach(const Prism& prism) {
  // Held to whole device pixels, a dot may lie up to a pixel further out.
  const QPointF c = centroid(prism.top);
  return around(QPointF(c.x(), c.y() - kDotLift), kDotOrbitX + kDotRadius + kEdge + 1,
                kDotOrbitY + kDotJitter + kDotRadius + kEdge + 1);
}

QRectF ripeGlowReach(const Prism& prism) { return ripeDotsReach(prism) | faceReach(prism.top); }

std::string countdownText(Stage stage, Millis until, Millis now) {
  const auto seconds = std::max<std::int64_t>(
      0, static_cast<std::int64_t>(std::ceil(static_cast<double>(until - now) / 1000)));
  if (stage == Stage::Overworked) return std::to_string(seconds) + "s";
  const std::int64_t rest = seconds % 60;
  return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

QPointF countdownAnchor(QPointF c) { return {c.x(), c.y() - kCountdownLift}; }

void drawCountdown(QPainter& painter, Stage stage, const std::string& text, QPointF c) {
  if (text.empty()) return;
  const bool overworked = stage == Stage::Overworked;
  painter.setFont(sansFont(overworked ? kOverworkedFontSize : kFallowFontSize, true));
  QColor colour(255, 255, 255);
  if (!overworked) colour.setAlphaF(0.6f);
  painter.setPen(colour);
  drawCentredText(painter, countdownAnchor(c), QString::fromStdString(text));
}

QRectF countdownReach(const Prism& prism, const std::string& text) {
  if (text.empty()) return {};
  const TextSize character = countdownCharacter();
  const QPointF c = centroid(prism.top);
  return around(countdownAnchor(c), static_cast<double>(text.size()) * character.advance / 2 + 2 + kEdge,
                character.height / 2 + 2 + kEdge);
}

int growthNeed(Stage stage) {
  switch (stage) {
    case Stage::Watering:
    case Stage::Sprout:
    case Stage::Tree: return pressesNeeded(stage);
    default: return 0;
  }
}

void drawKeyLabel(QPainter& painter, double flip, std::string_view label, double growth, const QColor& colour,
                  QPointF c, double room) {
  const QString text = toQString(label);
  const QPointF anchor(c.x(), c.y() + kLabelDrop);
  QFont font = sansFont(kLabelFontSize, true);
  // The full size's width is kept per label; only a label too wide for it is measured again.
  if (room > 0 && labelSize(label).advance > room) {
    do {
      font = sansFont(font.pixelSize() - 1, true);
    } while (font.pixelSize() > kLabelSmallestFontSize && QFontMetricsF(font).horizontalAdvance(text) > room);
  }
  painter.save();
  topFaceTextTransform(painter, anchor, flip);
  painter.setFont(font);
  painter.setPen(scaleQColor(colour, 0.65));
  drawCentredText(painter, QPointF(0, 0), text);
  painter.restore();

  const double fraction = growth;
  if (fraction <= 0) return;
  painter.save();
  topFaceTextTransform(painter, anchor, flip);
  painter.setClipRect(
      QRectF(-kFillHalfWidth, kFillBottom - kFillHeight * fraction, 2 * kFillHalfWidth, kFillHeight * fraction),
      Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(scaleQColor(colour, 1.3));
  drawCentredText(painter, QPointF(0, 0), text);
  painter.restore();
}

double labelRoom(double width) {
  // The top face at rest, in the label's text space: x along its line, 0 at its anchor.
  const Prism prism = buildPrism(0, 0, width, 0, kTileWidth, kTileHeight, 0, 0, 1);
  const QPointF c = centroid(prism.top);
  const QTransform toText =
      (topFaceTextMatrix(1) * QTransform::fromTranslate(c.x(), c.y() + kLabelDrop)).inverted();
  std::vector<QPointF> face;
  for (const QPointF& corner : prism.top) face.push_back(toText.map(corner));
  // The text is centred on its anchor: it fits where both its top and bottom lines still lie on
  // the face as far to the left as to the right.
  const QFontMetricsF metrics(sansFont(kLabelFontSize, true));
  const double rise = (metrics.ascent() + metrics.descent()) / 2;
  double reach = std::numeric_limits<double>::infinity();
  for (const double y : {-rise, rise}) {
    double left = std::numeric_limits<double>::infinity(), right = -left;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const QPointF a = face[i], b = face[(i + 1) % face.size()];
      if ((a.y() > y) == (b.y() > y)) continue;
      const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
      left = std::min(left, x);
      right = std::max(right, x);
    }
    reach = std::min({reach, -left, right});
  }
  return std::min(kLabelRoomPerUnit * width, std::max(0.0, 2 * (reach - kLabelMargin)));
}

QRectF labelExtent(std::string_view label, QPointF c, double flip) {
  if (label.empty()) return {};
  const TextSize size = labelSize(label);
  // The text's own box, and the growth fill's band whatever the label's width.
  const double half = std::max(size.advance / 2 + 3, kFillHalfWidth + 1);
  const double rise = size.height / 2 + 3;
  const QTransform toBoard = topFaceTextMatrix(flip) * QTransform::fromTranslate(c.x(), c.y() + kLabelDrop);
  return toBoard.mapRect(QRectF(-half, -rise, 2 * half, 2 * rise));
}

QRectF labelReach(std::string_view label, QPointF c, double flip) {
  if (label.empty()) return {};
  return labelExtent(label, c, flip).adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

}  // namespace growdeck
