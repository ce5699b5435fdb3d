#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTransform>

namespace growdeck {

// What holds still on the board, kept at the device's resolution, so that a frame is one copy
// of it with the moving parts drawn over.
//
// The board is a sequence of layers drawn in order, plot by plot, back to front: a plot's box
// holds still, its crop and glow move, its label holds still, a harvest's burst moves. Where no
// moving layer reaches, all still layers are kept composed in one picture, the base. Where one
// does, the base holds only the still layers beneath the first moving layer there, and each
// moving layer keeps a cover: the still layers above it and beneath the next moving layer,
// within its reach. So a frame is the base, then each moving layer with its cover over it;
// every still layer is laid down once at every pixel, and the picture is the one drawing every
// layer in order gives.
class StillLayers {
 public:
  // One layer: the device pixels it may cover (empty: it draws nothing now) and whether it
  // moves. Whoever draws the board keeps the same layers at the same indices from frame to
  // frame.
  struct Layer {
    QRect reach;
    bool moves = false;
    bool operator==(const Layer&) const = default;
  };
  // Draws the still layer at `index`, in board pixels.
  using Draw = std::function<void(QPainter& painter, std::size_t index)>;

  struct Frame {
    QTransform toDevice;  // board pixels to device pixels, without rotation or shear
    QRect device;         // the device pixels the board covers
    double ratio = 1;     // the device's pixel ratio, which picks the emoji bitmaps' resolution
    QPainter::RenderHints hints;
    bool operator==(const Frame&) const = default;
  };

  // Keeps the still layers of `layers` for `frame`; `redrawn` tells, per layer, whether it is
  // drawn differently from the last update. Each still layer is drawn alone into a bitmap of
  // its own when it changes, and the base and covers are composed again from those bitmaps
  // only where something changed: everything when the frame or the number of layers did.
  void update(const Frame& frame, std::span<const Layer> layers, const std::vector<bool>& redrawn, const Draw& draw);

  // Copies the base onto a painter that maps one unit to one device pixel, replacing what lies
  // beneath within the painter's clip.
  void copyBase(QPainter& devicePainter) const;
  // Lays the cover of the moving layer at `index` over it, on the same painter.
  void copyCover(QPainter& devicePainter, std::size_t index) const;

 private:
  struct Bitmap {
    QPoint origin;  // device pixel of the top-left corner
    QImage image;
  };
  void drawStill(std::size_t index, const Draw& draw);
  void redrawBase(const QRegion& region);
  void redrawCover(std::size_t index);
  // Copies the still layer's bitmap through `region` (device pixels) on a painter of a bitmap
  // at `origin`.
  void copyLayer(QPainter& painter, QPoint origin, const QRegion& region, std::size_t index) const;
  void trim(Bitmap& bitmap) const;
  QImage blank(QSize size) const;

  Frame frame_;
  bool kept_ = false;
  std::vector<Layer> layers_;
  Bitmap base_;
  std::vector<Bitmap> covers_;  // by layer; only moving layers have one
  std::vector<Bitmap> drawn_;   // by layer: each still layer drawn alone
  std::vector<QRect> drawnFor_;  // the reach each was drawn for
};

}  // namespace growdeck
