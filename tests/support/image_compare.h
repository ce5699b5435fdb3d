#pragma once
// Rendered pictures compared with a stated tolerance. Qt's raster engine rounds anti-aliased
// edges and blends a level differently from one processor to the next (its SIMD paths differ),
// so two renderings of the same picture on two machines may differ by a level or two in some
// pixels; a wrong picture differs by more, or in many more pixels.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

namespace growdeck::testing_support {

// How far two renderings of the same picture may be apart.
struct PixelTolerance {
  int perChannel = 2;         // largest difference of any channel of any pixel, in levels of 255
  double differingShare = 0;  // largest share of the pixels that may differ at all (within perChannel)
  int differingAtLeast = 0;   // ...but never fewer pixels than this, for small pictures
  int allowedDiffering(qsizetype pixels) const {
    return std::max(differingAtLeast, static_cast<int>(differingShare * static_cast<double>(pixels)));
  }
};

// What sets two same-sized pictures apart, in premultiplied colour: a pixel nobody sees
// (alpha 0) differs from no other invisible pixel, whatever colour it nominally holds.
struct ImageDifference {
  qsizetype pixels = 0;
  int differing = 0;  // pixels that differ at all
  int beyond = 0;     // pixels that differ by more than the tolerance
  int largest = 0;    // largest channel difference
  QPoint worst;
  QRgb worstActual = 0, worstExpected = 0;
  QRect bounds;  // of the differing pixels
};

inline int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

inline ImageDifference differenceOf(const QImage& actual, const QImage& expected, int perChannel) {
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ImageDifference d;
  d.pixels = static_cast<qsizetype>(a.width()) * a.height();
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (pa[x] == pb[x]) continue;
      const int distance = channelDistance(pa[x], pb[x]);
      ++d.differing;
      d.beyond += distance > perChannel;
      d.bounds |= QRect(x, y, 1, 1);
      if (distance > d.largest) {
        d.largest = distance;
        d.worst = QPoint(x, y);
        d.worstActual = pa[x];
        d.worstExpected = pb[x];
      }
    }
  }
  return d;
}

inline std::string hexArgb(QRgb pixel) { return QColor::fromRgba(pixel).name(QColor::HexArgb).toStdString(); }

// Passes when the pictures have one size, no pixel differs by more than the tolerance and no
// more pixels than allowed differ at all; otherwise says by how much they differ.
inline ::testing::AssertionResult imagesMatch(const QImage& actual, const QImage& expected, PixelTolerance tolerance) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "sizes differ: " << actual.width() << "x" << actual.height() << " against "
                                         << expected.width() << "x" << expected.height();
  }
  const ImageDifference d = differenceOf(actual, expected, tolerance.perChannel);
  const int allowed = tolerance.allowedDiffering(d.pixels);
  std::ostringstream what;
  what << d.differing << " of " << d.pixels << " pixels differ (allowed " << allowed << "), " << d.beyond
       << " by more than " << tolerance.perChannel << " levels";
  if (d.differing > 0) {
    what << "; the most, " << d.largest << " levels, at " << d.worst.x() << "," << d.worst.y() << " ("
         << hexArgb(d.worstActual) << " against " << hexArgb(d.worstExpected) << ", premultiplied); within "
         << d.bounds.x() << "," << d.bounds.y() << " " << d.bounds.width() << "x" << d.bounds.height();
  }
  if (d.beyond == 0 && d.differing <= allowed) return ::testing::AssertionSuccess() << what.str();
  return ::testing::AssertionFailure() << what.str();
}

// One colour against the one expected, within `perChannel` levels of each channel.
inline ::testing::AssertionResult colourNear(const QColor& actual, const QColor& expected, int perChannel = 2) {
  const int distance = channelDistance(actual.rgba(), expected.rgba());
  if (distance <= perChannel) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is " << distance
                                       << " levels from " << expected.name(QColor::HexArgb).toStdString()
                                       << " (allowed " << perChannel << ")";
}

}  // namespace growdeck::testing_support
