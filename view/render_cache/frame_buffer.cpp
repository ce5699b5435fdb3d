#include "view/render_cache/frame_buffer.h"

#include <cmath>

#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include "view/render_cache/device_blit.h"

namespace growdeck {

void FrameBuffer::drawInto(const QRegion& region, const Draw& draw) {
  QPainter painter(&image_);
  painter.setClipRegion(region);
  draw(painter);
}

void FrameBuffer::paint(QPainter& target, const QRegion& region, QSize size, const Draw& draw) {
  if (region.isEmpty() || size.isEmpty() || !target.isActive()) return;
  // The scale beneath the target's world transform, not its device's own ratio: a widget
  // rendered into an image of another pixel ratio (QWidget::render) paints at the image's.
  const double scale = beneathWorld(target).m11();
  const double ratio = scale > 0 ? scale : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                     static_cast<int>(std::ceil(size.height() * ratio)));
  if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::transparent);
  }

  QSemaphore done;
  const bool started = QThreadPool::globalInstance()->tryStart([&] {
    drawInto(region, draw);
    done.release();
  });
  if (started) {
    done.acquire();
  } else {
    drawInto(region, draw);
  }

  // The same logical pixels on the target: copy the region's rectangles, each as whole device
  // pixels, to where the target maps them. The buffer holds the region's whole picture, so the
  // copy replaces what lies beneath rather than blending over it, which costs a read of every
  // pixel.
  const QPoint shift = nearestDevicePixel(target, QPointF(0, 0));
  target.save();
  target.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& rect : region) {
    const QRect source = QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
                             .toAlignedRect()
                             .intersected(image_.rect());
    if (!source.isEmpty()) drawDevicePixels(target, shift + source.topLeft(), image_, source);
  }
  target.restore();
}

}  // namespace growdeck
