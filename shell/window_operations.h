#pragma once

#include <QRegion>
#include <QSizeF>
#include <Qt>

namespace growdeck {

// What the UI may ask of its own window: begin a move or a resize that the user then finishes
// with the pointer, and the maximize toggle of a double press on a drag region.
class WindowOperations {
 public:
  virtual ~WindowOperations() = default;
  virtual void startMoving() = 0;
  virtual void startResizing(Qt::Edges edges) = 0;
  virtual void toggleMaximized() = 0;
  // Where the window takes the pointer, in its own coordinates; elsewhere clicks reach the
  // window below. Where the desktop cannot show through, only this part of the window shows.
  virtual void setInputRegion(const QRegion& region) { (void)region; }
  // The pixels the UI draws, in the window's coordinates: a region that holds everything drawn
  // now, and as little else as it can. Where the desktop cannot show through transparent pixels
  // (no compositor) the window is cut to it.
  virtual void setDrawnRegion(const QRegion& region) { (void)region; }
  // Whether the window is cut to what the UI draws now: without it the drawn region goes
  // unused, and a moving board need not work it out at every frame. A window that comes to be
  // cut repaints, so the UI tells it the region then.
  virtual bool cutToDrawnRegion() const { return true; }
  // The board's own size; the UI shows it scaled to fit the window and centred (fitCentred), so
  // the window knows where the board is at any size of its own.
  virtual void setBoardSize(const QSizeF& size) { (void)size; }
};

}  // namespace growdeck
