#include "view/render_cache/particle_discs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace growdeck {
namespace {

// Coloured discs kept at most for the painter's path; a harvest meets one crop colour at a few
// hundred radii and offsets, a long session all hundred of them, so the set starts again when
// full. Colouring a disc is a few dozen pixel writes.
constexpr std::size_t kMaxColouredDiscs = 2048;

struct DiscCoverage {
  QImage image;                           // the coverage in white, premultiplied
  std::vector<std::uint8_t> alpha;        // the same, a byte a pixel, row after row
  std::vector<std::pair<int, int>> rows;  // each row's covered pixels: the first and one past the last
  int side = 0;                           // the bitmap is square
  QPoint offset;                          // from the device pixel holding the centre to the top-left corner
};

// The disc's coverage, drawn once per radius and offset by QPainter's antialiased ellipse, so
// that both ways of putting a disc on the device share it.
const DiscCoverage& discCoverage(const DeviceDisc& disc) {
  static std::unordered_map<std::uint32_t, DiscCoverage> cache;
  const std::uint32_t key = (static_cast<std::uint32_t>(disc.radiusQuarters) << 8) |
                            static_cast<std::uint32_t>(disc.fx * kDiscQuarters + disc.fy);
  auto it = cache.find(key);
  if (it == cache.end()) {
    const double radius = static_cast<double>(disc.radiusQuarters) / kDiscQuarters;
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    DiscCoverage coverage;
    coverage.side = 2 * reach + 1;
    coverage.offset = QPoint(-reach, -reach);
    coverage.image = QImage(coverage.side, coverage.side, QImage::Format_ARGB32_Premultiplied);
    coverage.image.fill(Qt::transparent);
    QPainter painter(&coverage.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(reach + static_cast<double>(disc.fx) / kDiscQuarters,
                                reach + static_cast<double>(disc.fy) / kDiscQuarters),
                        radius, radius);
    painter.end();
    coverage.alpha.reserve(static_cast<std::size_t>(coverage.side * coverage.side));
    for (int y = 0; y < coverage.side; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(coverage.image.constScanLine(y));
      std::pair<int, int> covered(coverage.side, 0);
      for (int x = 0; x < coverage.side; ++x) {
        coverage.alpha.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
        if (qAlpha(row[x]) != 0) covered = {std::min(covered.first, x), x + 1};
      }
      coverage.rows.push_back(covered);
    }
    it = cache.emplace(key, std::move(coverage)).first;
  }
  return it->second;
}

const QImage& colouredDisc(QRgb rgb, const DeviceDisc& disc) {
  static std::unordered_map<std::uint64_t, QImage> cache;
  const std::uint64_t key = (static_cast<std::uint64_t>(rgb & 0xFFFFFFu) << 24) |
                            (static_cast<std::uint64_t>(disc.radiusQuarters) << 8) |
                            static_cast<std::uint64_t>(disc.fx * kDiscQuarters + disc.fy);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= kMaxColouredDiscs) cache.clear();
    const QImage& coverage = discCoverage(disc).image;
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
      auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        to[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(from[x])));
    }
    it = cache.emplace(key, std::move(image)).first;
  }
  return it->second;
}

// Each byte of `x` times a / 255, rounded as Qt's raster engine rounds it.
inline QRgb byteMul(QRgb x, std::uint32_t a) {
  std::uint32_t t = (x & 0xFF00FFu) * a;
  t = ((t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
  std::uint32_t u = ((x >> 8) & 0xFF00FFu) * a;
  u = (u + ((u >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
  return t | u;
}

inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 0x80u;
  return (t + (t >> 8)) >> 8;
}

// The opacity as Qt's raster engine applies it to an image: in 256ths, then scaled to 255.
std::uint32_t opacityLevel(double opacity) {
  const auto in256ths = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
  return (in256ths * 255) >> 8;
}

// One disc, inside `part` (device pixels within both the disc's bitmap and the clip), over the
// premultiplied pixels of the image.
#if defined(__SSE2__)
// The same products on 16-bit lanes, exact as byteMul: x * a is at most 255 * 255.
inline __m128i mulDiv255(__m128i x, __m128i a) {
  __m128i t = _mm_mullo_epi16(x, a);
  t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(t, 8);
}

// Four pixels at once, as the loop below blends one: `colour16` is the colour's bytes on 16-bit
// lanes, twice; `level16` the opacity level on every lane.
inline void blendFour(QRgb* to, const std::uint8_t* from, __m128i colour16, __m128i level16) {
  std::uint32_t covered = 0;
  std::memcpy(&covered, from, sizeof covered);
  if (covered == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = mulDiv255(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(covered)), zero), level16);
  const __m128i pairs = _mm_unpacklo_epi16(a, a);
  const __m128i s0 = mulDiv255(colour16, _mm_unpacklo_epi32(pairs, pairs));  // pixels 0 and 1
  const __m128i s1 = mulDiv255(colour16, _mm_unpackhi_epi32(pairs, pairs));  // pixels 2 and 3
  // What of the pixel below shows through: 255 less each source pixel's alpha (its fourth lane).
  const auto through = [](__m128i s) {
    return _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF));
  };
  const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  const __m128i d0 = _mm_add_epi16(s0, mulDiv255(_mm_unpacklo_epi8(below, zero), through(s0)));
  const __m128i d1 = _mm_add_epi16(s1, mulDiv255(_mm_unpackhi_epi8(below, zero), through(s1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(d0, d1));
}

#endif

void blendInside(uchar* bits, qsizetype stride, const DiscCoverage& coverage, QPoint corner, const QRect& part,
                 QRgb colour, std::uint32_t level) {
#if defined(__SSE2__)
  const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
  const __m128i level16 = _mm_set1_epi16(static_cast<short>(level));
#endif
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* to = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
    const std::pair<int, int> covered = coverage.rows[static_cast<std::size_t>(y - corner.y())];
    const std::uint8_t* from = coverage.alpha.data() + static_cast<std::ptrdiff_t>((y - corner.y()) * coverage.side);
    const int end = std::min(part.right() + 1, corner.x() + covered.second);
    int x = std::max(part.left(), corner.x() + covered.first);
#if defined(__SSE2__)
    for (; x + 4 <= end; x += 4) blendFour(to + x, from + (x - corner.x()), colour16, level16);
#endif
    for (; x < end; ++x) {
      const std::uint32_t a = mul255(from[x - corner.x()], level);
      if (a == 0) continue;
      const QRgb s = a == 255 ? colour : byteMul(colour, a);
      to[x] = s + byteMul(to[x], 255 - qAlpha(s));
    }
  }
}

}  // namespace

bool blendDiscs(QPainter& painter, std::span<const DeviceDisc> discs, QRgb rgb, double opacity) {
  QPaintDevice* device = painter.device();
  QPaintEngine* engine = painter.paintEngine();
  if (!painter.isActive() || !device || !engine || device->devType() != QInternal::Image ||
      engine->type() != QPaintEngine::Raster || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  auto* image = static_cast<QImage*>(device);
  // Writing to a shared image would copy it away from under the painter.
  if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached()) return false;
  const std::uint32_t level = opacityLevel(opacity);
  if (discs.empty() || level == 0) return true;

  QRegion clip(image->rect());
  if (painter.hasClipping()) clip &= painter.deviceTransform().map(painter.clipRegion());
  if (const QRegion system = engine->systemClip(); !system.isEmpty()) clip &= system;
  const QRect bounds = clip.boundingRect();
  if (bounds.isEmpty()) return true;

  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const QRgb colour = rgb | 0xFF000000u;
  for (const DeviceDisc& disc : discs) {
    if (disc.radiusQuarters <= 0) continue;
    const DiscCoverage& coverage = discCoverage(disc);
    const QPoint corner = disc.pixel + coverage.offset;
    const QRect area(corner, QSize(coverage.side, coverage.side));
    if (!bounds.intersects(area)) continue;
    for (const QRect& rect : clip) {
      const QRect part = rect & area;
      if (!part.isEmpty()) blendInside(bits, stride, coverage, corner, part, colour, level);
    }
  }
  return true;
}

void paintDiscs(QPainter& painter, std::span<const DeviceDisc> discs, QRgb rgb, double opacity) {
  const double previous = painter.opacity();
  painter.setOpacity(opacity);
  for (const DeviceDisc& disc : discs) {
    if (disc.radiusQuarters <= 0) continue;
    const QPoint corner = disc.pixel + discCoverage(disc).offset;
    painter.drawImage(corner, colouredDisc(rgb, disc));
  }
  painter.setOpacity(previous);
}

}  // namespace growdeck
