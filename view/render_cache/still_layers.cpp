#include "view/render_cache/still_layers.h"

#include "view/render_cache/kept_bitmap.h"

namespace growdeck {

QImage StillLayers::blank(QSize size) const {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(frame_.ratio);
  image.fill(Qt::transparent);
  return image;
}

void StillLayers::update(const Frame& frame, std::span<const Layer> layers, const std::vector<bool>& redrawn,
                         const Draw& draw) {
  QRegion changed;
  if (!kept_ || frame != frame_ || layers.size() != layers_.size()) {
    frame_ = frame;
    kept_ = true;
    base_ = {frame.device.topLeft(), blank(frame.device.size())};
    covers_.assign(layers.size(), Bitmap{});
    drawnFor_.assign(layers.size(), QRect());
    layers_.assign(layers.begin(), layers.end());
    changed = frame.device;
  } else {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (!redrawn[i] && layers[i] == layers_[i]) continue;
      if (!layers_[i].reach.isEmpty()) changed += layers_[i].reach;
      if (!layers[i].reach.isEmpty()) changed += layers[i].reach;
      layers_[i] = layers[i];
    }
  }
  changed &= frame_.device;
  if (changed.isEmpty()) return;
  drawn_.resize(layers_.size());
  drawnFor_.resize(layers_.size());
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const Layer& layer = layers_[i];
    // A layer that is empty for now (its plot pulses) keeps its bitmap for when it is back.
    if (layer.moves || layer.reach.isEmpty()) continue;
    if (redrawn[i] || drawnFor_[i] != layer.reach) drawStill(i, draw);
  }
  redrawBase(changed);
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (!layers_[i].moves || layers_[i].reach.isEmpty()) {
      covers_[i] = {};
    } else if (changed.intersects(layers_[i].reach)) {
      redrawCover(i);
    }
  }
}

void StillLayers::drawStill(std::size_t index, const Draw& draw) {
  // Drawn whole, to be copied through regions later: a painter clipped to a region would start
  // the layer's outlines at its edge, and an outline's shading along its length follows from
  // where it starts.
  const QRect area = layers_[index].reach & frame_.device;
  Bitmap& bitmap = drawn_[index];
  drawnFor_[index] = layers_[index].reach;
  bitmap = {area.topLeft(), blank(area.size())};
  if (area.isEmpty()) return;
  {
    QPainter on(&bitmap.image);
    on.setRenderHints(frame_.hints);
    const double r = frame_.ratio;
    on.setWorldTransform(frame_.toDevice * QTransform::fromTranslate(-area.left(), -area.top()) *
                         QTransform::fromScale(1 / r, 1 / r));
    draw(on, index);
  }
  trim(bitmap);
}

void StillLayers::trim(Bitmap& bitmap) const {
  // Every copy costs what it covers.
  const QRect shown = visiblePixels(bitmap.image);
  if (shown.isEmpty()) {
    bitmap = {};
  } else if (shown.size() != bitmap.image.size()) {
    bitmap.image = bitmap.image.copy(shown);
    bitmap.image.setDevicePixelRatio(frame_.ratio);
    bitmap.origin += shown.topLeft();
  }
}

void StillLayers::copyLayer(QPainter& painter, QPoint origin, const QRegion& region, std::size_t index) const {
  const Bitmap& layer = drawn_[index];
  if (region.isEmpty() || layer.image.isNull()) return;
  painter.setClipRegion(region.translated(-origin));
  painter.drawImage(QRectF(QPointF(layer.origin - origin), QSizeF(layer.image.size())), layer.image,
                    QRectF(0, 0, layer.image.width(), layer.image.height()));
}

void StillLayers::redrawBase(const QRegion& region) {
  QPainter painter(&base_.image);
  // One unit to one device pixel of the bitmap, beneath its pixel ratio.
  const double r = frame_.ratio;
  painter.setWorldTransform(QTransform::fromScale(1 / r, 1 / r));
  painter.setClipRegion(region.translated(-base_.origin));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRect(QPoint(0, 0), base_.image.size()), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Each still layer where no moving layer beneath it reaches.
  QRegion moved;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const Layer& layer = layers_[i];
    if (layer.reach.isEmpty()) continue;
    if (layer.moves) {
      moved += layer.reach;
    } else if (region.intersects(layer.reach)) {
      copyLayer(painter, base_.origin, (region & layer.reach) - moved, i);
    }
  }
}

void StillLayers::redrawCover(std::size_t index) {
  const QRect reach = layers_[index].reach & frame_.device;
  Bitmap& cover = covers_[index];
  cover = {reach.topLeft(), blank(reach.size())};
  if (reach.isEmpty()) return;
  {
    QPainter painter(&cover.image);
    const double r = frame_.ratio;
    painter.setWorldTransform(QTransform::fromScale(1 / r, 1 / r));
    // The still layers above this one, each where no later moving layer lies over it; once
    // later moving layers cover the whole reach, nothing more shows.
    QRegion open(reach);
    for (std::size_t k = index + 1; k < layers_.size() && !open.isEmpty(); ++k) {
      const Layer& layer = layers_[k];
      if (layer.reach.isEmpty() || !open.intersects(layer.reach)) continue;
      if (layer.moves) {
        open -= layer.reach;
      } else {
        copyLayer(painter, cover.origin, open & layer.reach, k);
      }
    }
  }
  trim(cover);
}

void StillLayers::copyBase(QPainter& devicePainter) const {
  if (base_.image.isNull()) return;
  devicePainter.save();
  devicePainter.setCompositionMode(QPainter::CompositionMode_Source);
  // Piece by piece where the painter clips: Qt copies an image through a clip far more slowly.
  const QRect all(base_.origin, base_.image.size());
  const QRegion pieces = devicePainter.hasClipping() ? devicePainter.clipRegion() & all : QRegion(all);
  devicePainter.setClipping(false);
  for (const QRect& piece : pieces)
    devicePainter.drawImage(QRectF(piece), base_.image, QRectF(piece.translated(-base_.origin)));
  devicePainter.restore();
}

void StillLayers::copyCover(QPainter& devicePainter, std::size_t index) const {
  if (index >= covers_.size() || covers_[index].image.isNull()) return;
  const Bitmap& cover = covers_[index];
  devicePainter.drawImage(QRectF(QPointF(cover.origin), QSizeF(cover.image.size())), cover.image,
                          QRectF(0, 0, cover.image.width(), cover.image.height()));
}

}  // namespace growdeck
