#include "view/plot_effects.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <QPaintDevice>
#include <QPainter>

#include "farm/crop_catalogue.h"
#include "view/canvas_text.h"
#include "view/plot_measures.h"
#include "view/plot_parts.h"
#include "view/plot_reach.h"
#include "view/render_cache/device_blit.h"
#include "view/render_cache/emoji_bitmaps.h"
#include "view/render_cache/particle_discs.h"

namespace growdeck {

using namespace plot_measures;

namespace {

constexpr double kPi = std::numbers::pi;

QColor withAlpha(int r, int g, int b, double alpha) {
  QColor colour(r, g, b);
  colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return colour;
}

// Fewer discs than this in one call are copied by QPainter rather than blended by hand.
constexpr std::size_t kFewestDiscsToBlend = 5;

}  // namespace

void fillCircles(QPainter& painter, std::span<const Dot> dots, const QColor& colour) {
  if (dots.empty() || colour.alpha() == 0) return;
  const double opacity = painter.opacity() * colour.alphaF();
  const QTransform toDevice = painter.deviceTransform();
  if (toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m11() - toDevice.m22()) < 1e-9) {
    // Each dot becomes a disc of whole quarter device pixels: its radius and its centre's
    // offset within the device pixel that holds it.
    constexpr std::size_t kChunk = 32;
    std::array<DeviceDisc, kChunk> discs;
    for (std::size_t from = 0; from < dots.size(); from += kChunk) {
      std::size_t count = 0;
      for (const Dot& dot : dots.subspan(from, std::min(kChunk, dots.size() - from))) {
        if (dot.radius <= 0) continue;
        const QPointF at = toDevice.map(dot.centre);
        const QPointF floor(std::floor(at.x()), std::floor(at.y()));
        DeviceDisc& disc = discs[count++];
        disc.radiusQuarters = std::max(1, static_cast<int>(std::lround(dot.radius * toDevice.m11() * kDiscQuarters)));
        // Offsets past the last quarter round into the next whole pixel.
        disc.fx = static_cast<int>(std::lround((at.x() - floor.x()) * kDiscQuarters));
        disc.fy = static_cast<int>(std::lround((at.y() - floor.y()) * kDiscQuarters));
        disc.pixel = floor.toPoint();
        if (disc.fx == kDiscQuarters) disc.fx = 0, disc.pixel.rx() += 1;
        if (disc.fy == kDiscQuarters) disc.fy = 0, disc.pixel.ry() += 1;
      }
      const std::span<const DeviceDisc> placed(discs.data(), count);
      // Blending by hand first works out the painter's clip in device pixels, which under a
      // repaint region of a hundred rectangles costs more than copying a few discs: the glow's
      // dots, drawn one at a time (each twinkles on its own), are copied; a burst's particles,
      // ring and puffs, drawn five or more at a time, are blended.
      if (placed.size() < kFewestDiscsToBlend || !blendDiscs(painter, placed, colour.rgb(), opacity))
        withDevicePixels(painter, [&] { paintDiscs(painter, placed, colour.rgb(), opacity); });
    }
    return;
  }
  const double previous = painter.opacity();
  painter.setOpacity(opacity);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgb(colour.rgb()));
  for (const Dot& dot : dots)
    if (dot.radius > 0) painter.drawEllipse(dot.centre, dot.radius, dot.radius);
  painter.setOpacity(previous);
}

void fillCircle(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
  const Dot dot{centre, radius};
  fillCircles(painter, std::span<const Dot>(&dot, 1), colour);
}

namespace {

void veilFaces(QPainter& painter, const Prism& prism, const QColor& colour) {
  fillFace(painter, prism.top, colour, false);
  fillFace(painter, prism.right, colour, false);
  fillFace(painter, prism.front, colour, false);
}

std::string_view emojiOf(std::string_view cropId) {
  const Crop* crop = cropsById(cropId);
  return crop ? crop->emoji : kFallbackEmoji;
}

}  // namespace

double bitmapRatio(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  return device ? device->devicePixelRatioF() : 1.0;
}

double hitPulseScale(double age, double duration) { return 1 + kPulseGrowth * std::sin(kPi * age / duration); }

QRectF hitPulseReach(const QRectF& reach, const Prism& prism) {
  return scaledAbout(reach, centroid(prism.top), 1 + kPulseGrowth);
}

void scaleForHitPulse(QPainter& painter, const Prism& prism, double scale) {
  const QPointF c = centroid(prism.top);
  painter.translate(c);
  painter.scale(scale, scale);
  painter.translate(-c);
}

void veilForHitPulse(QPainter& painter, const Prism& prism, double age, double duration) {
  veilFaces(painter, prism, withAlpha(255, 255, 255, 0.4 * (1 - age / duration)));
}

void drawHitPulse(QPainter& painter, const Prism& prism, const QColor& colour, double age, double duration) {
  scaleForHitPulse(painter, prism, hitPulseScale(age, duration));
  drawPrism(painter, prism, colour);
  veilForHitPulse(painter, prism, age, duration);
}

void drawHarvestBurst(QPainter& painter, const Prism& prism, std::string_view cropId, bool golden, double age,
                      double duration, std::int64_t seed) {
  const double p = age / duration;
  const QPointF c = centroid(prism.top);
  const std::string_view emoji = emojiOf(cropId);
  const QColor particle = hexColor(cropBurstColors(cropId));
  static const QColor gold = hexColor(kGoldColor);

  painter.save();
  if (p < 0.25) veilFaces(painter, prism, withAlpha(255, 255, 255, 0.5 * (1 - p / 0.25)));

  if (p < 0.75) {
    const double q = p / 0.75;
    painter.setOpacity(q < 0.6 ? 1 : 1 - (q - 0.6) / 0.4);
    // The fruit is typeset once, at the largest size it reaches, and scaled down: a bitmap for
    // every size it passes through would keep eleven of each crop for the life of the program.
    const double size = std::floor(kBurstCropSize * (1 + 0.5 * q) + 0.5);
    painter.save();
    painter.translate(c.x(), c.y() - kIconLift - kBurstRise * q);
    painter.scale(size / kBurstCropLargest, size / kBurstCropLargest);
    // The bitmap has a transparent margin, so antialiasing its edges changes nothing, but it
    // sends Qt down its slower path for transformed images.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawEmoji(painter, emoji, kBurstCropLargest, QPointF(0, 0));
    painter.restore();
    painter.setOpacity(1);
  }

  if (p > 0.1 && p < 0.9) {
    const double q = (p - 0.1) / 0.8;
    painter.setOpacity(1 - q);
    std::array<Dot, kBurstParticles> dots;
    for (std::int64_t j = 0; j < kBurstParticles; ++j) {
      const double angle = 2 * kPi * static_cast<double>(j) / kBurstParticles + static_cast<double>(seed % 628) / 100;
      const double d = kBurstSpread + static_cast<double>((seed * (j + 7)) % kBurstSpreadMore);
      dots[static_cast<std::size_t>(j)] = {
          QPointF(c.x() + std::cos(angle) * d * q, c.y() + std::sin(angle) * d * q + kBurstSink * q * q),
          kBurstParticleRadius * (1 - 0.7 * q)};
    }
    fillCircles(painter, dots, particle);
    painter.setOpacity(1);
  }

  if (p > 0.3) {
    const double q = (p - 0.3) / 0.7;
    painter.setOpacity(0.8 * (1 - q));
    const double ring = kRingFrom + kRingGrowth * q;
    std::array<Dot, kRingDots> dots;
    for (int k = 0; k < kRingDots; ++k) {
      const double angle = 2 * kPi * k / kRingDots + 1.5 * kPi * q;
      dots[static_cast<std::size_t>(k)] = {
          QPointF(c.x() + ring * std::cos(angle), c.y() + kRingFlatten * ring * std::sin(angle)),
          kRingDotRadius * (1 - q)};
    }
    fillCircles(painter, dots, gold);
    painter.setOpacity(1);
  }

  if (golden && p > 0.05 && p < 0.85) {
    const double q = (p - 0.05) / 0.8;
    painter.setOpacity(0.9 * (1 - q));
    std::array<Dot, kGoldParticles> dots;
    for (std::int64_t j = 0; j < kGoldParticles; ++j) {
      const double angle = 2 * kPi * static_cast<double>(j) / kGoldParticles + static_cast<double>(seed % 314) / 50;
      const double d = kGoldSpread + static_cast<double>((seed * (j + 3)) % kGoldSpreadMore);
      dots[static_cast<std::size_t>(j)] = {
          QPointF(c.x() + std::cos(angle) * d * q, c.y() + kGoldFlatten * std::sin(angle) * d * q + kGoldSink * q * q),
          kGoldParticleRadius * (1 - 0.6 * q)};
    }
    fillCircles(painter, dots, gold);
    painter.setOpacity(1);
  }
  painter.restore();
}

QRectF harvestBurstReach(const Prism& prism, bool golden) {
  // The crop rises as it grows; particles fly and sink; the gold ring stays inside them;
  // golden particles fly further, flattened, and sink less.
  const QPointF c = centroid(prism.top);
  const double crop = emojiHalf(kBurstCropLargest);
  QRectF reach = boxReach(prism);
  reach |= around(QPointF(c.x(), c.y() - kIconLift), crop, kBurstRise + crop, crop, crop);
  const double fly = kBurstSpread + (kBurstSpreadMore - 1) + kBurstParticleRadius + kEdge;
  reach |= around(c, fly, fly, fly, fly + kBurstSink);
  if (golden) {
    const double out = kGoldSpread + (kGoldSpreadMore - 1);
    const double edge = kGoldParticleRadius + kEdge;
    reach |= around(c, out + edge, kGoldFlatten * out + edge, out + edge, kGoldFlatten * out + kGoldSink + edge);
  }
  return reach;
}

void drawGoldenFruit(QPainter& painter, const Prism& prism, std::string_view crop, QPointF c,
                     const PlotMotion& motion) {
  if (!crop.empty()) {
    // The glow is the fruit's shadow in gold with blur 15, made once per emoji.
    const QImage& glow = goldenGlowBitmap(crop, bitmapRatio(painter));
    const double half = kGlowBitmapSize / 2;
    drawBitmap(painter, QPointF(c.x() - half, c.y() - kIconLift - half), glow);
  }
  for (const QPointF& sparkle : motion.sparkles) drawEmoji(painter, "✨", kSparkleSize, c + sparkle, false);
  QColor veil = hexColor(kGoldColor);
  veil.setAlphaF(static_cast<float>(motion.goldVeil));
  fillFace(painter, prism.top, veil, false);
}

QRectF goldenSparklesReach(const Prism& prism) {
  // The sparkles stand on their baseline: most of an emoji lies above it. Held to whole device
  // pixels, one may lie a pixel further out.
  const QPointF c = centroid(prism.top);
  const double side = kSparkleOrbitX + emojiHalf(kSparkleSize) + 1;
  return around(QPointF(c.x(), c.y() - kIconLift), side, kSparkleOrbitY + 1.25 * kSparkleSize + 5, side,
                kSparkleOrbitY + 0.5 * kSparkleSize + 5);
}

QRectF goldenMotionReach(const Prism& prism) { return goldenSparklesReach(prism) | faceReach(prism.top); }

QRectF goldenFruitReach(const Prism& prism) {
  const QPointF c = centroid(prism.top);
  const double glow = kGlowBitmapSize / 2 + kEdge;
  return goldenMotionReach(prism) | around(QPointF(c.x(), c.y() - kIconLift), glow, glow);
}

void drawPest(QPainter& painter, QPointF c, double sway) {
  drawEmoji(painter, "🐛", kPestSize, QPointF(c.x() + sway, c.y() - kIconLift));
}

QRectF pestReach(QPointF c) {
  // Held to whole device pixels, the sway may reach a pixel further.
  return around(QPointF(c.x(), c.y() - kIconLift), kPestSway + 1 + emojiHalf(kPestSize), emojiHalf(kPestSize));
}

void drawPestRemoval(QPainter& painter, const Prism& prism, double age, double duration, std::int64_t seed) {
  const double p = age / duration;
  const QPointF c = centroid(prism.top);
  painter.save();
  if (p < 0.2) fillFace(painter, prism.top, withAlpha(100, 220, 100, 0.4 * (1 - p / 0.2)), false);

  if (p < 0.5) {
    const double q = p / 0.5;
    painter.setOpacity(1 - q);
    drawEmoji(painter, "🐛", static_cast<int>(std::floor(kPestSize * (1 - 0.5 * q) + 0.5)),
              QPointF(c.x() + kFleeSway * std::sin(3 * kPi * q), c.y() - kIconLift - kFleeRise * q));
    painter.setOpacity(1);
  }

  if (p > 0.1 && p < 0.7) {
    const double q = (p - 0.1) / 0.6;
    painter.setOpacity(0.7 * (1 - q));
    std::array<Dot, kPuffs> dots;
    for (std::int64_t t = 0; t < kPuffs; ++t) {
      const double angle = 2 * kPi * static_cast<double>(t) / kPuffs + static_cast<double>(seed % 628) / 100;
      const double d = kPuffSpread + static_cast<double>((seed * (t + 5)) % kPuffSpreadMore);
      dots[static_cast<std::size_t>(t)] = {
          QPointF(c.x() + std::cos(angle) * d * q, c.y() + kPuffFlatten * std::sin(angle) * d * q),
          kPuffRadius * (1 - 0.8 * q)};
    }
    fillCircles(painter, dots, QColor(0x4A, 0xDE, 0x80));
    painter.setOpacity(1);
  }
  painter.restore();
}

QRectF pestRemovalReach(const Prism& prism) {
  const QPointF c = centroid(prism.top);
  const double pest = emojiHalf(kPestSize);
  const double puff = kPuffSpread + (kPuffSpreadMore - 1) + kPuffRadius + kEdge;
  QRectF reach = faceReach(prism.top);
  reach |= around(QPointF(c.x(), c.y() - kIconLift), kFleeSway + pest, kFleeRise + pest, kFleeSway + pest, pest);
  reach |= around(c, puff, kPuffFlatten * (kPuffSpread + (kPuffSpreadMore - 1)) + kPuffRadius + kEdge);
  return reach;
}

}  // namespace growdeck
