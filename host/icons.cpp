#include "host/icons.h"

#include <algorithm>

#include <QImageReader>
#include <QPixmap>

namespace growdeck {
namespace {

// Read as PNG by name: left to guess, Qt loads every image plugin it has (JPEG and its library
// among them) to ask each whether it knows the file, and they stay loaded.
QImage compiledIn(const char* path) {
  QImageReader reader(QString::fromLatin1(path), "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage windowIconImage() { return compiledIn(":/icons/32x32.png"); }

QImage trayIconImage() { return compiledIn(":/icons/tray.png"); }

QIcon windowIcon() { return QIcon(QPixmap::fromImage(windowIconImage())); }

QImage withDarkOutline(const QImage& figure) {
  // A white figure alone vanishes on a light panel; a dark ring around it, two pixels wide,
  // keeps its shape readable there while the white reads on a dark one.
  constexpr int kRadius = 2;
  const QImage source = figure.convertToFormat(QImage::Format_ARGB32);
  QImage out(source.size(), QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      int ring = 0;
      for (int dy = -kRadius; dy <= kRadius; ++dy)
        for (int dx = -kRadius; dx <= kRadius; ++dx)
          if (dx * dx + dy * dy <= kRadius * kRadius + 1 && source.valid(x + dx, y + dy))
            ring = std::max(ring, qAlpha(source.pixel(x + dx, y + dy)));
      const int a = qAlpha(source.pixel(x, y));
      // White over the dark ring, blended by the figure's own coverage.
      const int ringAlpha = ring * 230 / 255;
      const int outA = a + ringAlpha * (255 - a) / 255;
      const int grey = outA == 0 ? 0 : (255 * a + 0x22 * ringAlpha * (255 - a) / 255) / outA;
      out.setPixel(x, y, qRgba(grey, grey, grey, outA));
    }
  }
  return out;
}

QIcon trayIcon() { return QIcon(QPixmap::fromImage(withDarkOutline(trayIconImage()))); }

}  // namespace growdeck
