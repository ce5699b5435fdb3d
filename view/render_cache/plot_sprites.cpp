/*
 * Builds and keeps the bitmaps that plot sprites are copied from: crops and golden glows per
 * emoji, plus one sparkle, pest and dot. Each is made at the current scale, cut to its visible
 * pixels, and carries an anchor, the point within it that lands on the target position. setScale
 * drops them all when the scale changes, and place draws a sprite with its corner on a whole
 * device pixel.
 */
#include "view/render_cache/plot_sprites.h"

#include <cmath>

#include "view/plot_measures.h"
#include "view/render_cache/emoji_bitmaps.h"
#include "view/render_cache/kept_bitmap.h"

namespace growdeck {
namespace {

// Crops, and golden crops, are as many as the catalogue: a board meets them all in time.
constexpr std::size_t kMostEmoji = 128;

// Cut down to the pixels that show, the anchor moved with them by whole pixels: every copy
// costs what it covers, and an emoji's bitmap is mostly margin.
SpriteBitmap trimmed(SpriteBitmap sprite) {
  // The sprite is returned untouched when nothing shows or there is no margin. Otherwise the
  // anchor shifts by the cut: anchor (16,16) cut at (4,3) becomes (12,13).
  const QRect shown = visiblePixels(sprite.image);
  if (shown.isEmpty() || shown.size() == sprite.image.size()) return sprite;
  const double ratio = sprite.image.devicePixelRatio();
  sprite.image = sprite.image.copy(shown);
  sprite.image.setDevicePixelRatio(ratio);
  sprite.anchor -= QPointF(shown.topLeft());
  return sprite;
}

// The anchor is the image's centre in its own pixels.
SpriteBitmap centred(QImage image) {
  const QPointF anchor(image.width() / 2.0, image.height() / 2.0);
  image.setDevicePixelRatio(1);
  return trimmed({std::move(image), anchor});
}

SpriteBitmap sized(std::string_view emoji, int pixelSize, double scale, bool baseline) {
  SizedEmoji made = makeSizedEmoji(emoji, pixelSize, scale);
  // The chosen anchor, the baseline one when `baseline` is set, is multiplied by `scale`.
  return trimmed({std::move(made.image), (baseline ? made.baselineAnchor : made.anchor) * scale});
}

template <class Map, class Make>
const SpriteBitmap& lookUp(Map& map, std::string_view emoji, Make&& make) {
  auto it = map.find(emoji);
  if (it != map.end()) return it->second;
  // A full map is emptied at once, not pruned by use: at 128 entries the next new emoji starts it
  // over.
  if (map.size() >= kMostEmoji) map.clear();
  return map.emplace(std::string(emoji), make()).first->second;
}

}  // namespace

void PlotSprites::setScale(double scale) {
  // Resetting replaces every cached bitmap and scale_ itself, so the new scale is stored after the
  // reset.
  if (scale == scale_) return;
  *this = PlotSprites();
  scale_ = scale;
}

const SpriteBitmap& PlotSprites::crop(std::string_view emoji) {
  return lookUp(crops_, emoji, [&] { return centred(makeEmojiBitmap(emoji, scale_)); });
}

const SpriteBitmap& PlotSprites::goldGlow(std::string_view emoji) {
  return lookUp(glows_, emoji, [&] { return centred(makeGoldenGlowBitmap(emoji, scale_)); });
}

const SpriteBitmap& PlotSprites::sparkle() {
  // A null image marks a sprite not yet made; it is built on first use.
  if (sparkle_.image.isNull()) sparkle_ = sized("✨", plot_measures::kSparkleSize, scale_, true);
  return sparkle_;
}

const SpriteBitmap& PlotSprites::pest() {
  if (pest_.image.isNull()) pest_ = sized("🐛", plot_measures::kPestSize, scale_, false);
  return pest_;
}

const SpriteBitmap& PlotSprites::dot() {
  if (dot_.image.isNull()) {
    const double radius = plot_measures::kDotRadius * scale_;
    // The side is twice the radius rounded up, plus 2 for the antialiased edge: radius 2.5 gives
    // 7.
    const int side = static_cast<int>(std::ceil(2 * radius)) + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    painter.end();
    dot_ = trimmed({std::move(image), QPointF(side / 2.0, side / 2.0)});
  }
  return dot_;
}

void PlotSprites::place(QPainter& devicePainter, const SpriteBitmap& sprite, QPointF at) {
  if (sprite.image.isNull()) return;
  const QPointF corner = at - sprite.anchor;
  // The corner is rounded to a whole pixel so the copy is not resampled: at (50.3,40.7) with
  // anchor (3,3), the corner (47.3,37.7) becomes (47,38).
  const QPointF pixel(std::round(corner.x()), std::round(corner.y()));
  devicePainter.drawImage(QRectF(pixel, QSizeF(sprite.image.size())), sprite.image,
                          QRectF(0, 0, sprite.image.width(), sprite.image.height()));
}

}  // namespace growdeck
