#include "view/emoji_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <QPainter>

#include "view/canvas_text.h"

namespace growdeck {
namespace {

QImage typeset(std::string_view emoji, double ratio, double size) {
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
    double sum = 0;
    auto at = [&](int i) { return (i < 0 || i >= length) ? 0.0f : values[static_cast<std::size_t>(start + i * step)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      line[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * radius + 1));
      sum += at(i + radius + 1) - at(i - radius);
    }
    for (int i = 0; i < length; ++i) values[static_cast<std::size_t>(start + i * step)] = line[static_cast<std::size_t>(i)];
  }
}

QImage glow(std::string_view emoji, double ratio) {
  const QImage glyph = typeset(emoji, ratio, kGlowBitmapSize);
  const int w = glyph.width(), h = glyph.height();
  std::vector<float> alpha(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = static_cast<float>(qAlpha(glyph.pixel(x, y)));
  // A canvas shadow blur of 15 is a Gaussian of deviation 7.5; three box passes come close.
  const double sigma = 7.5 * ratio;
  const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(alpha, w, h, radius, true);
    boxBlur(alpha, w, h, radius, false);
  }
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = std::clamp(static_cast<int>(alpha[static_cast<std::size_t>(y * w + x)] + 0.5f), 0, 255);
      image.setPixel(x, y, qPremultiply(qRgba(255, 215, 0, a)));
    }
  QPainter painter(&image);
  painter.drawImage(0, 0, glyph);
  return image;
}

}  // namespace

const QImage& emojiBitmap(std::string_view emoji, double ratio) {
  static std::unordered_map<std::string, QImage> cache;
  auto it = cache.find(std::string(emoji));
  if (it == cache.end()) {
    QImage image = typeset(emoji, ratio, 40);
    image.setDevicePixelRatio(ratio);
    it = cache.emplace(std::string(emoji), std::move(image)).first;
  }
  return it->second;
}

const QImage& goldenGlowBitmap(std::string_view emoji, double ratio) {
  static std::unordered_map<std::string, QImage> cache;
  auto it = cache.find(std::string(emoji));
  if (it == cache.end()) {
    QImage image = glow(emoji, ratio);
    image.setDevicePixelRatio(ratio);
    it = cache.emplace(std::string(emoji), std::move(image)).first;
  }
  return it->second;
}

}  // namespace growdeck
