#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

class QPainter;

namespace growdeck {

// Where a bitmap drawn through the cache is scaled on the device: by `factor` about the device
// point `centre`. A plot's pulse grows its box this way.
struct DeviceScale {
  QPointF centre;
  double factor = 1;
};

// Silhouettes of plot faces for the translucent veils laid over them (flashes, glows, tints).
// Filling an antialiased polygon costs Qt's raster engine many times what copying a bitmap of
// it does, and the veils of a resting plot lie on the same device pixels frame after frame
// with only their alpha changing. A face is made into a bitmap (in its colour, fully opaque) at
// its device position and copied with the colour's alpha as opacity, always, so that the
// picture never depends on what was drawn before. Memory is bounded: the least recently used
// bitmaps go first.
class FaceBitmaps {
 public:
  explicit FaceBitmaps(std::size_t byteBudget = 4u << 20) : byteBudget_(byteBudget) {}

  // Fills `face` (board pixels under the painter's transform) with `colour`, without outline,
  // from a bitmap; false when it cannot (a rotated or sheared transform, more than four
  // corners) and the caller has to fill it itself. With `scale`, the
  // painter's transform is the face's resting one and the bitmap is drawn scaled on the device.
  bool fill(QPainter& painter, std::span<const QPointF> face, const QColor& colour, const DeviceScale* scale = nullptr);

  // While a plot pulses, the painter's transform carries the pulse's scale; faces filled
  // meanwhile are looked up at their resting place and drawn scaled by `pulse`, so the pulse
  // does not make new bitmaps every frame. Undone when the returned guard goes.
  class ScaledScope {
   public:
    ScaledScope(FaceBitmaps& bitmaps, const DeviceScale& pulse) : bitmaps_(bitmaps), previous_(bitmaps.scope_) {
      bitmaps_.scope_ = pulse;
    }
    ~ScaledScope() { bitmaps_.scope_ = previous_; }
    ScaledScope(const ScaledScope&) = delete;
    ScaledScope& operator=(const ScaledScope&) = delete;

   private:
    FaceBitmaps& bitmaps_;
    std::optional<DeviceScale> previous_;
  };

  std::size_t bitmapCount() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

  // The one set the board's frames share.
  static FaceBitmaps& shared();

 private:
  // Corners in 1/64 device pixel from the bitmap's corner, and the colour without its alpha;
  // faces have at most four corners.
  struct Key {
    std::array<std::int32_t, 8> corners{};
    QRgb rgb = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    QImage image;
    std::uint64_t lastUse = 0;
  };

  void evict();

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::optional<DeviceScale> scope_;
  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace growdeck
