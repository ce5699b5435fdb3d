/*
 * Draws the tray and application icons with antialiased QPainter paths, and packs rendered images
 * into PNG, ICO and ICNS bytes. Both icons build their leaves with leaf. Both containers encode
 * every image as PNG first, then wrap the PNGs in little-endian (ICO) or big-endian (ICNS) headers
 * written with putBytes.
 */
#include "tools/icons.h"

#include <stdexcept>
#include <string>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace growdeck {
namespace {

QPainterPath leaf(QPointF base, QPointF tip, double bulge) {
  const QPointF along = tip - base;
  // across is along turned a quarter turn and is just as long, so bulge is a fraction of the
  // leaf's length; the outward edge bends to one side and the return edge to the other, giving a
  // lens.
  const QPointF across(-along.y(), along.x());
  QPainterPath path;
  path.moveTo(base);
  path.cubicTo(base + along * 0.25 + across * bulge, tip - along * 0.2 + across * bulge * 0.7, tip);
  path.cubicTo(tip - along * 0.3 - across * bulge * 0.6, base + along * 0.3 - across * bulge * 0.5, base);
  path.closeSubpath();
  return path;
}

void putBytes(std::vector<std::uint8_t>& out, std::uint32_t value, int count, bool bigEndian) {
  for (int i = 0; i < count; ++i) {
    // Big-endian writes the highest byte first: the value 0x0102 with count 2 gives 01 02, while
    // little-endian gives 02 01.
    const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
  }
}

}  // namespace

QImage trayIcon() {
  QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The leaf tips overshoot the box a little, so the figure touches its edges exactly.
    p.setClipRect(QRect(4, 4, 36, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(leaf(QPointF(21.5, 19), QPointF(3.2, 3.4), 0.42));
    p.drawPath(leaf(QPointF(22.5, 21), QPointF(40.6, 11), 0.38));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stem;
    stem.moveTo(22, 28);
    stem.quadTo(21, 23, 22, 18);
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 26, 28, 5), 1.5, 1.5);
    p.drawPolygon(QPolygonF({QPointF(10, 32), QPointF(34, 32), QPointF(31.5, 42), QPointF(12.5, 42)}));
  }
  // The image leaves premultiplied form before its pixels are rewritten, so the white written next
  // is stored as-is rather than scaled by alpha.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Only alpha carries the figure: every pixel is white where it shows and zero elsewhere.
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = qAlpha(line[x]) == 0 ? 0 : qRgba(255, 255, 255, qAlpha(line[x]));
  }
  return out;
}

QImage applicationIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are drawn in a 32-unit space scaled to the requested size; at 256 pixels one unit is
    // 8 pixels.
    p.scale(size / 32.0, size / 32.0);
    const QColor ink(0x1c, 0x1c, 0x1c);
    p.setPen(QPen(QColor(0x3c, 0x8d, 0x3a), 1));
    p.setBrush(QColor(0x5c, 0xb8, 0x4f));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 7, 7);

    const QPen outline(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QColor sprout(0x9b, 0xe0, 0x5e);
    // A wide ink line with a narrower sprout line over it leaves an ink edge of (3.6 − 1.4) / 2 =
    // 1.1 units on each side.
    p.setPen(QPen(ink, 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 19), QPointF(16, 12.5));
    p.setPen(QPen(sprout, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 19), QPointF(16, 12.5));
    p.setPen(outline);
    p.setBrush(sprout);
    p.drawPath(leaf(QPointF(15.6, 13.5), QPointF(5.5, 5.5), 0.42));
    p.drawPath(leaf(QPointF(16.4, 14.5), QPointF(25.5, 8.5), 0.4));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(10, 21.5), QPointF(22, 21.5), QPointF(20.5, 28), QPointF(11.5, 28)}));
    p.drawRoundedRect(QRectF(8.5, 18, 15, 3.5), 1, 1);
  }
  return image.convertToFormat(QImage::Format_ARGB32);
}

std::vector<std::uint8_t> encodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw std::runtime_error("cannot encode PNG: " + writer.errorString().toStdString());
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> encodeIco(const std::vector<QImage>& images) {
  std::vector<std::vector<std::uint8_t>> pngs;
  for (const QImage& image : images) pngs.push_back(encodePng(image));
  std::vector<std::uint8_t> out;
  // The ICO header is a reserved 0, type 1 for icon, then the image count.
  putBytes(out, 0, 2, false);
  putBytes(out, 1, 2, false);
  putBytes(out, static_cast<std::uint32_t>(images.size()), 2, false);
  // Image data starts after the 6-byte header and one 16-byte entry per image; with 4 images, the
  // first PNG sits at byte 70.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = images[i].width();
    // A size byte of 0 stands for 256, and this code writes 0 for any size of 256 or more.
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);
    out.push_back(0);
    // Colour planes 1 and 32 bits per pixel, then the PNG's length and its offset, which advances
    // by each length.
    putBytes(out, 1, 2, false);
    putBytes(out, 32, 2, false);
    putBytes(out, static_cast<std::uint32_t>(pngs[i].size()), 4, false);
    putBytes(out, offset, 4, false);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}

std::vector<std::uint8_t> encodeIcns(const std::vector<QImage>& images) {
  std::vector<std::uint8_t> body;
  for (const QImage& image : images) {
    std::string type;
    // Each size maps to its own icns type; any other width throws before that image is encoded.
    switch (image.width()) {
      case 16: type = "icp4"; break;
      case 32: type = "icp5"; break;
      case 64: type = "icp6"; break;
      case 128: type = "ic07"; break;
      case 256: type = "ic08"; break;
      case 512: type = "ic09"; break;
      default: throw std::invalid_argument("no icns type for this size");
    }
    const auto png = encodePng(image);
    body.insert(body.end(), type.begin(), type.end());
    // An entry's length counts its 8-byte type-and-length header as well as the PNG.
    putBytes(body, static_cast<std::uint32_t>(png.size() + 8), 4, true);
    body.insert(body.end(), png.begin(), png.end());
  }
  std::vector<std::uint8_t> out{'i', 'c', 'n', 's'};
  // The file length likewise includes the 8-byte icns header.
  putBytes(out, static_cast<std::uint32_t>(body.size() + 8), 4, true);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace growdeck
