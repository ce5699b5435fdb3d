/*
 * Maps a pointer position on the displayed board to board-surface coordinates, and turns hovering
 * over plots into harvest and pest-removal calls. hoverTriggered_ remembers each plot key, and key
 * + "_pest", that has already fired while the pointer stays over it, so an action fires once per
 * entry.
 */
#include "view/board_pointer.h"

namespace growdeck {

// Scales from the displayed rectangle to the board surface. With left 100 and a displayed width of
// half the board width, pointer x 150 maps to 100; an empty rectangle gives (-1, -1).
QPointF toBoardPoint(QPointF pointer, const QRectF& displayed) {
  if (displayed.width() <= 0 || displayed.height() <= 0) return {-1, -1};
  return {(pointer.x() - displayed.left()) * kBoardWidth / displayed.width(),
          (pointer.y() - displayed.top()) * kBoardHeight / displayed.height()};
}

bool BoardPointer::handleBoardHover(QPointF boardPoint, ViewMode mode, const FramePrisms& prisms,
                                    const GameState* state) {
  // In heatmap mode nothing fires and the hover marks are left as they are.
  if (mode == ViewMode::Heatmap) return false;
  bool over = false;
  for (const auto& [key, prism] : prisms) {
    const std::string pestKey = key + "_pest";
    if (!pointInPrism(boardPoint.x(), boardPoint.y(), prism)) {
      // Leaving a plot clears both of its marks, so coming back fires again.
      hoverTriggered_.erase(key);
      hoverTriggered_.erase(pestKey);
      continue;
    }
    // One reading of the plot for both tests: the callbacks replace the record.
    bool hasPest = false, ripe = false;
    if (state) {
      if (const auto it = state->cells.find(key); it != state->cells.end()) {
        hasPest = it->second.hasPest;
        ripe = it->second.stage == Stage::Fruit;
      }
    }
    if (hasPest) {
      over = true;
      if (hoverTriggered_.insert(pestKey).second) {
        if (actions_.onRemovePest) actions_.onRemovePest(key);
        if (actions_.scheduleFrame) actions_.scheduleFrame();
      }
    } else {
      // A cleared pest drops its mark, so a new pest on the same plot fires again.
      hoverTriggered_.erase(pestKey);
    }
    if (ripe) {
      over = true;
      if (hoverTriggered_.insert(key).second) {
        if (actions_.onHarvest) actions_.onHarvest(key);
        if (actions_.scheduleFrame) actions_.scheduleFrame();
      }
    }
  }
  // True when the point lies over any plot that has a pest or a ripe crop.
  return over;
}

}  // namespace growdeck
