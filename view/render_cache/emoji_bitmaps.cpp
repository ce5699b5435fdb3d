/*
 * Turns emoji text into cached bitmaps: plain 40-pixel tiles, tiles with a gold glow, and glyphs
 * at a given size with their anchor points. typeset paints an emoji into a square image at the
 * pixel ratio. glow blurs that glyph's alpha into a gold halo and paints the glyph over it. The
 * static caches, keyed by emoji text (and by pixel size for drawEmoji), make each bitmap on the
 * first request and return a reference after that. A later call for the same key with a different
 * ratio reuses the existing image.
 */
#include "view/render_cache/emoji_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include "farm/crop_catalogue.h"
#include "view/canvas_text.h"
#include "view/iso_geometry.h"
#include "view/render_cache/device_blit.h"

namespace growdeck {
namespace {

// Looked up by the emoji's text as it stands, without making a string of it every frame.
struct TextHash {
  using is_transparent = void;
  // Hashing the view, together with is_transparent and std::equal_to<>, lets find() take a
  // string_view without building a std::string.
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class Value>
using ByEmoji = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

QImage typeset(std::string_view emoji, double ratio, double size) {
  // The painter's scale below lets drawing use board pixels: size 40 at ratio 1.5 gives a 60-pixel
  // square. The font is emojiFont(20) for every size, centred at size/2.
  const int pixels = static_cast<int>(std::ceil(size * ratio));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(ratio, ratio);
  painter.setFont(emojiFont(20));
  drawCentredText(painter, QPointF(size / 2, size / 2), toQString(emoji));
  return image;
}

// One pass of a running box blur along rows (stride 1) or columns (stride width).
void boxBlur(std::vector<float>& values, int width, int height, int radius, bool alongRows) {
  const int lines = alongRows ? height : width;
  const int length = alongRows ? width : height;
  const int step = alongRows ? 1 : width;
  std::vector<float> line(static_cast<std::size_t>(length));
  for (int l = 0; l < lines; ++l) {
    const int start = alongRows ? l * width : l;
    // The running sum covers [i - radius, i + radius]. Samples outside the line count as 0, so the
    // edges fade toward transparent. Each output is the sum over 2·radius + 1 samples.
    double sum = 0;
    auto at = [&](int i) { return (i < 0 || i >= length) ? 0.0f : values[static_cast<std::size_t>(start + i * step)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      line[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * radius + 1));
      sum += at(i + radius + 1) - at(i - radius);
    }
    // Results are held in `line` until the pass ends because the running sum still reads original
    // values from the same line.
    for (int i = 0; i < length; ++i)
      values[static_cast<std::size_t>(start + i * step)] = line[static_cast<std::size_t>(i)];
  }
}

QImage glow(std::string_view emoji, double ratio) {
  const QImage glyph = typeset(emoji, ratio, kGlowBitmapSize);
  const int w = glyph.width(), h = glyph.height();
  std::vector<float> alpha(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      alpha[static_cast<std::size_t>(y * w + x)] = static_cast<float>(qAlpha(glyph.pixel(x, y)));
  // A canvas shadow blur of 15 is a Gaussian of deviation 7.5; three box passes come close.
  const double sigma = 7.5 * ratio;
  // The box radius for a Gaussian's deviation. At ratio 1, sigma 7.5 gives (√226 − 1)/2 ≈ 7.02, so
  // radius 7 and a 15-pixel box. The radius is never below 1.
  const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(alpha, w, h, radius, true);
    boxBlur(alpha, w, h, radius, false);
  }
  const QColor gold = hexColor(kGoldColor);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The blurred alpha is rounded, clamped to 0..255 and applied to gold, premultiplied as the
      // image format requires.
      const int a = std::clamp(static_cast<int>(alpha[static_cast<std::size_t>(y * w + x)] + 0.5f), 0, 255);
      image.setPixel(x, y, qPremultiply(qRgba(gold.red(), gold.green(), gold.blue(), a)));
    }
  QPainter painter(&image);
  // The glyph is painted over the halo.
  painter.drawImage(0, 0, glyph);
  return image;
}

}  // namespace

// These leave the image's pixel ratio at its default, unlike the cached versions below, which
// record `ratio`.
QImage makeEmojiBitmap(std::string_view emoji, double ratio) { return typeset(emoji, ratio, 40); }

QImage makeGoldenGlowBitmap(std::string_view emoji, double ratio) { return glow(emoji, ratio); }

const QImage& emojiBitmap(std::string_view emoji, double ratio) {
  // Entries are never erased, and unordered_map keeps element references valid across rehashing,
  // so the returned reference stays valid.
  static ByEmoji<QImage> cache;
  auto it = cache.find(emoji);
  if (it == cache.end()) {
    QImage image = typeset(emoji, ratio, 40);
    image.setDevicePixelRatio(ratio);
    it = cache.emplace(std::string(emoji), std::move(image)).first;
  }
  return it->second;
}

const QImage& goldenGlowBitmap(std::string_view emoji, double ratio) {
  static ByEmoji<QImage> cache;
  auto it = cache.find(emoji);
  if (it == cache.end()) {
    QImage image = glow(emoji, ratio);
    image.setDevicePixelRatio(ratio);
    it = cache.emplace(std::string(emoji), std::move(image)).first;
  }
  return it->second;
}

}  // namespace growdeck

namespace growdeck {

namespace {

}  // namespace

SizedEmoji makeSizedEmoji(std::string_view emoji, int pixelSize, double ratio) {
  const QFont font = emojiFont(pixelSize);
  const QFontMetricsF metrics(font);
  const QString text = toQString(emoji);
  // The width is at least 1 so that an empty advance still gives a non-empty image, with a 2-pixel
  // pad on each side.
  const double width = std::max(1.0, metrics.horizontalAdvance(text));
  const double pad = 2;
  const double w = width + 2 * pad;
  const double h = metrics.ascent() + metrics.descent() + 2 * pad;
  QImage image(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(ratio, ratio);
    painter.setFont(font);
    painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
  }
  const double baselineY = pad + metrics.ascent();
  // The middle anchor sits halfway through the em box. With ascent 16, descent 4 and pad 2, the
  // baseline is at 18 and the anchor at 18 − 6 = 12, midway between 2 and 22.
  return {image, QPointF(pad + width / 2, baselineY - (metrics.ascent() - metrics.descent()) / 2),
          QPointF(pad + width / 2, baselineY)};
}

namespace {

const SizedEmoji& sizedEmoji(std::string_view emoji, int pixelSize, double ratio) {
  // By size, then by emoji.
  static std::unordered_map<int, ByEmoji<SizedEmoji>> cache;
  // operator[] creates an empty per-size map the first time a size is seen.
  ByEmoji<SizedEmoji>& ofSize = cache[pixelSize];
  auto it = ofSize.find(emoji);
  if (it != ofSize.end()) return it->second;
  SizedEmoji sized = makeSizedEmoji(emoji, pixelSize, ratio);
  sized.image.setDevicePixelRatio(ratio);
  return ofSize.emplace(std::string(emoji), std::move(sized)).first->second;
}

}  // namespace

void drawEmoji(QPainter& painter, std::string_view emoji, int pixelSize, QPointF at, bool middle) {
  const QPaintDevice* device = painter.device();
  // A painter with no device is treated as ratio 1.
  const double ratio = device ? device->devicePixelRatioF() : 1.0;
  const SizedEmoji& sized = sizedEmoji(emoji, pixelSize, ratio);
  const QPointF anchor = middle ? sized.anchor : sized.baselineAnchor;
  // Subtracting the anchor places the chosen anchor point exactly at `at`.
  drawBitmap(painter, at - anchor, sized.image);
}

}  // namespace growdeck
