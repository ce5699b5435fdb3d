#pragma once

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
};

}  // namespace growdeck
