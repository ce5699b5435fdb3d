#include "view/render_cache/face_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPainterPath>

#include "view/render_cache/device_blit.h"

namespace growdeck {
std::size_t FaceBitmaps::KeyHash::operator()(const Key& key) const {
  std::size_t h = key.rgb;
  for (std::int32_t v : key.corners) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<std::uint32_t>(v));
  return h;
}

FaceBitmaps& FaceBitmaps::shared() {
  static FaceBitmaps bitmaps;
  return bitmaps;
}

bool FaceBitmaps::fill(QPainter& painter, std::span<const QPointF> face, const QColor& colour,
                       const DeviceScale* scale) {
  if (face.empty() || face.size() > 4 || !painter.isActive()) return false;
  QTransform toDevice = painter.deviceTransform();
  if (!toDevice.isAffine() || toDevice.type() > QTransform::TxScale) return false;
  if (!scale && scope_) {
    // Undo the pulse on the device side: its scale about a device point commutes with the
    // painter's own scale-and-translate.
    const QTransform pulse = QTransform::fromTranslate(-scope_->centre.x(), -scope_->centre.y()) *
                             QTransform::fromScale(scope_->factor, scope_->factor) *
                             QTransform::fromTranslate(scope_->centre.x(), scope_->centre.y());
    toDevice = toDevice * pulse.inverted();
    scale = &*scope_;
  }

  std::array<QPointF, 4> device{};
  QPointF least = toDevice.map(face[0]);
  for (std::size_t i = 0; i < face.size(); ++i) {
    device[i] = toDevice.map(face[i]);
    least = QPointF(std::min(least.x(), device[i].x()), std::min(least.y(), device[i].y()));
  }
  // The bitmap's corner is a whole device pixel with a pixel of room for the antialiased edge;
  // the key is the shape relative to it, so equal faces anywhere on the board share a bitmap.
  const QPoint origin(static_cast<int>(std::floor(least.x())) - 1, static_cast<int>(std::floor(least.y())) - 1);
  Key key;
  // The alpha byte tells antialiased silhouettes from aliased ones.
  key.rgb = (colour.rgb() & 0xFFFFFFu) | (painter.testRenderHint(QPainter::Antialiasing) ? 0xFF000000u : 0u);
  for (std::size_t i = 0; i < face.size(); ++i) {
    device[i] -= QPointF(origin);
    key.corners[2 * i] = static_cast<std::int32_t>(std::lround(device[i].x() * 64));
    key.corners[2 * i + 1] = static_cast<std::int32_t>(std::lround(device[i].y() * 64));
  }
  Entry& entry = entries_[key];
  entry.lastUse = ++uses_;
  if (entry.image.isNull()) {
    QPainterPath path(device[0]);
    for (std::size_t i = 1; i < face.size(); ++i) path.lineTo(device[i]);
    path.closeSubpath();
    const QRectF bounds = path.boundingRect();
    const QSize size(static_cast<int>(std::ceil(bounds.right())) + 1, static_cast<int>(std::ceil(bounds.bottom())) + 1);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter bitmap(&image);
      bitmap.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::Antialiasing));
      bitmap.fillPath(path, QColor::fromRgb(colour.rgb()));
    }
    entry.image = std::move(image);
    bytes_ += static_cast<std::size_t>(entry.image.sizeInBytes());
    if (bytes_ > byteBudget_) evict();
  }
  const Entry& drawn = entries_.at(key);  // eviction keeps the entry just used
  const double opacity = painter.opacity();
  painter.setOpacity(opacity * colour.alphaF());
  if (scale) {
    drawDevicePixelsScaled(painter, origin, drawn.image, scale->centre, scale->factor);
  } else {
    drawDevicePixels(painter, origin, drawn.image);
  }
  painter.setOpacity(opacity);
  return true;
}

void FaceBitmaps::evict() {
  // The oldest bitmaps go until half the budget is free again; the one just used stays.
  std::vector<std::pair<std::uint64_t, Key>> made;
  made.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) made.emplace_back(entry.lastUse, key);
  std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [lastUse, key] : made) {
    if (bytes_ <= byteBudget_ / 2 || lastUse == uses_) break;
    auto it = entries_.find(key);
    bytes_ -= static_cast<std::size_t>(it->second.image.sizeInBytes());
    entries_.erase(it);
  }
}

}  // namespace growdeck
