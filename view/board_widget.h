#pragma once

#include <functional>
#include <string>

#include <QRectF>
#include <QTimer>
#include <QWidget>

#include "view/board_pointer.h"
#include "view/characters.h"
#include "view/farm_frame.h"
#include "view/frame_buffer.h"

namespace growdeck {

// The board on screen: draws the farm frame, scaled to the rectangle the shell displays it in,
// at every display frame of the farm view (and in the heatmap view only when something
// changes or a flip runs), and turns pointer movements into harvests and pest removals.
class BoardWidget : public QWidget {
 public:
  struct Callbacks {
    std::function<void(const std::string& keyId)> onHarvest;
    std::function<void(const std::string& keyId)> onRemovePest;
    std::function<void()> onDragStart;
    // Hands the pointer to the window system to move the frameless window.
    std::function<void()> startWindowMove;
  };

  BoardWidget(FarmFrame::Clocks clocks, Callbacks callbacks, QWidget* parent = nullptr);
  ~BoardWidget() override;

  // Both must outlive the board.
  void setGameState(const GameState* state);
  void setAnimations(Animations* animations);
  // A new record arrived: draw it.
  void gameStateChanged();
  void setViewMode(ViewMode mode);
  void setFlipX(bool flipped);

  // Where the 672 x 378 surface is shown, in the parent's coordinates; may be fractional.
  void setDisplayedRect(const QRectF& rect);
  QRectF displayedRect() const { return displayed_; }

  FarmFrame& frame() { return frame_; }
  BoardCharacters& characters() { return characters_; }
  const BoardPointer& pointer() const { return pointer_; }
  bool framePending() const { return framePending_; }
  bool frameTimerActive() const { return frameTimer_.isActive(); }

  // Asks for a frame at the next display frame; several requests before it make one frame.
  void scheduleFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void onDisplayFrame();
  int refreshIntervalMs() const;

  FarmFrame frame_;
  BoardCharacters characters_;
  Callbacks callbacks_;
  BoardPointer pointer_;
  QRectF displayed_;
  QTimer frameTimer_;
  FrameBuffer buffer_;
  bool framePending_ = false;
  bool grabCursor_ = false;
};

}  // namespace growdeck
