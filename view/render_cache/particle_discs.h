#pragma once

#include <span>

#include <QPoint>
#include <QRgb>

class QPainter;

namespace growdeck {

// Particles are discs a few device pixels across that move every frame: a harvest burst on every
// plot is some two thousand of them. Each is taken from a small coverage bitmap of its radius
// (in quarter device pixels) drawn at its quarter-pixel offset, so the motion stays smooth while
// every disc lands on whole device pixels.
inline constexpr int kDiscQuarters = 4;

// One disc on the device: the device pixel holding its centre, its radius in quarter device
// pixels and its centre's offset within that pixel in quarters (0 to 3).
struct DeviceDisc {
  QPoint pixel;
  int radiusQuarters = 1;
  int fx = 0;
  int fy = 0;
};

// Blends the discs, in `rgb` at `opacity` (in place of the painter's own), straight into the
// pixels of the image the painter draws on, inside the painter's clip region: one
// QPainter::drawImage per disc costs a few thousand instructions of state checks for a few
// dozen pixels. The painter's transform plays no part (the discs are placed on device pixels).
// False, with nothing drawn, when the painter does not draw plainly onto a premultiplied image
// of its own (another device or format, another composition mode, an image shared with a copy);
// the caller then draws them with paintDiscs. The result matches paintDiscs within a level or
// two of 255 (the two round the colour's products in another order).
bool blendDiscs(QPainter& painter, std::span<const DeviceDisc> discs, QRgb rgb, double opacity);

// The same through QPainter, one copy of a coloured disc bitmap each, at `opacity` in place of
// the painter's own: for devices the discs cannot be blended into. The painter must map one
// unit to one device pixel.
void paintDiscs(QPainter& painter, std::span<const DeviceDisc> discs, QRgb rgb, double opacity);

}  // namespace growdeck
