/*
 * Sprites are kept in creation order, and ids only grow: clear() does not reset nextId_, so an id
 * is never handed out twice. prepare() turns the placed sprites into scaled frames in paint order,
 * in shown_, and the two-argument paint() only copies those. So prepare() must run before that
 * paint() for each frame, and the four-argument paint() does both.
 */
#include "view/sprite_layer.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "view/render_cache/device_blit.h"
#include "view/sprite_library.h"

namespace growdeck {

SpriteId SpriteLayer::create(int image, Millis startTime) {
  Sprite sprite;
  sprite.id = nextId_++;
  sprite.image = image;
  sprite.startTime = startTime;
  sprites_.push_back(sprite);
  return sprite.id;
}

void SpriteLayer::destroy(SpriteId id) {
  std::erase_if(sprites_, [id](const Sprite& s) { return s.id == id; });
}

// An id that is not in the list changes nothing.
void SpriteLayer::place(SpriteId id, const SpritePlacement& placement) {
  for (Sprite& s : sprites_) {
    if (s.id == id) {
      s.placement = placement;
      s.placed = true;
    }
  }
}

void SpriteLayer::clear() { sprites_.clear(); }

const Sprite* SpriteLayer::find(SpriteId id) const {
  for (const Sprite& s : sprites_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

std::vector<const Sprite*> SpriteLayer::paintOrder() const {
  std::vector<const Sprite*> order;
  for (const Sprite& s : sprites_) {
    if (s.placed) order.push_back(&s);
  }
  // Stable: equal keys keep creation order, the later on top.
  std::stable_sort(order.begin(), order.end(),
                   [](const Sprite* a, const Sprite* b) { return a->placement.stackKey < b->placement.stackKey; });
  return order;
}

void SpriteLayer::prepare(Millis now, double deviceScale, SpriteLibrary& library) {
  shown_.clear();
  for (const Sprite* sprite : paintOrder()) {
    const SpritePlacement& p = sprite->placement;
    // Asked for even while invisible, so that a fading-in sprite's animation starts loading.
    SpriteAnimation* animation = library.animation(sprite->image, now, deviceScale);
    // Sprites still loading, transparent or sizeless are left out; an opacity above 1 is clamped
    // below.
    if (animation == nullptr || p.opacity <= 0 || p.size <= 0) continue;
    // Rounded to whole device pixels and at least one: size 40 at scale 1.5 gives 60; size 0.3 at
    // scale 1 rounds to 0, so 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(p.size * deviceScale)));
    // The top-left corner in board pixels: centre (100, 50) and size 40 give (80, 30).
    shown_.push_back({animation->frame(animation->frameAt(now - sprite->startTime), pixelSize, p.mirrored),
                      QPointF(p.centre.x() - p.size / 2, p.centre.y() - p.size / 2), p.size, std::min(1.0, p.opacity)});
  }
}

void SpriteLayer::paint(QPainter& painter, const QRectF& clip) const {
  if (shown_.empty()) return;
  painter.save();
  painter.setClipRect(clip, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QTransform& t = painter.deviceTransform();
  for (const Shown& shown : shown_) {
    painter.setOpacity(shown.opacity);
    // The frame is copied as it is only under scale and translation alone, and only where its
    // width is within a device pixel of the size on the device: 40 × 1.5 = 60 against a 60-pixel
    // frame.
    const bool oneToOne = t.type() <= QTransform::TxScale && std::abs(shown.size * t.m11() - shown.frame.width()) < 1;
    if (oneToOne) {
      // The frame was scaled to its size on the device already: copy it, pixel for pixel.
      drawDevicePixels(painter, nearestDevicePixel(painter, shown.topLeft), shown.frame);
    } else {
      painter.drawImage(QRectF(shown.topLeft, QSizeF(shown.size, shown.size)), shown.frame);
    }
  }
  painter.restore();
}

void SpriteLayer::paint(QPainter& painter, const QRectF& clip, Millis now, SpriteLibrary& library) {
  const QTransform& t = painter.deviceTransform();
  // The determinant's square root gives the scale whatever the rotation: a scale of 2 on both axes
  // gives √4 = 2.
  prepare(now, std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21())), library);
  paint(painter, clip);
}

}  // namespace growdeck
