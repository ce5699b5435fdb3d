#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include <QPointF>
#include <QRectF>

#include "farm/game_state.h"
#include "view/farm_view.h"

namespace growdeck {

// The board point under a pointer, given where the board surface is displayed (after the
// shell's scaling and centring); both in the same window coordinates.
QPointF toBoardPoint(QPointF pointer, const QRectF& displayed);

// Hovering harvests ripe plots and squashes pests, once per visit: a trigger that fired stays
// in hoverTriggered until a movement over the board leaves that plot, because the game state
// may not show the harvest yet when the next movement arrives.
class BoardPointer {
 public:
  struct Actions {
    std::function<void(const std::string& keyId)> onHarvest;
    std::function<void(const std::string& keyId)> onRemovePest;
    std::function<void()> scheduleFrame;
  };

  explicit BoardPointer(Actions actions) : actions_(std::move(actions)) {}

  // Handles one movement at a board point; returns whether the cursor should be the open hand.
  // Every prism that contains the point is handled, in the order the frame drew them.
  bool handleBoardHover(QPointF boardPoint, ViewMode mode, const FramePrisms& prisms, const GameState* state);

  const std::unordered_set<std::string>& hoverTriggered() const { return hoverTriggered_; }

 private:
  Actions actions_;
  std::unordered_set<std::string> hoverTriggered_;
};

}  // namespace growdeck
