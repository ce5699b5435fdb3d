#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "view/board_pointer.h"
#include "view/characters.h"
#include "view/farm_view.h"
#include "view/frame_damage.h"
#include "view/render_cache/frame_buffer.h"

namespace growdeck {

// The board on screen: draws the farm frame, scaled to the rectangle the shell displays it in,
// and turns pointer movements into harvests and pest removals.
//
// The frame loop wakes at the display rate while anything on the farm moves (a ripe, golden or
// pest-ridden plot, a timed effect, the flip) or a new record asks for a frame, and otherwise at
// the earliest of a countdown's next second and the characters' next change (a step to another
// device pixel, an animation frame, a spawn check). Each wake prepares the frame of its moment
// (FarmView::prepare), moves the characters and repaints only what can differ from the wake
// before (FrameDamage); painting draws the prepared frame. The heatmap view wakes for the
// characters alone, repainting where they walk, and repaints whole when something changes or a
// flip runs.
class BoardWidget : public QWidget {
 public:
  struct Callbacks {
    std::function<void(const std::string& keyId)> onHarvest;
    std::function<void(const std::string& keyId)> onRemovePest;
    std::function<void()> onDragStart;
    // Hands the pointer to the window system to move the frameless window.
    std::function<void()> startWindowMove;
    // After each repaint, once framePrisms() and the characters' places are those just drawn.
    std::function<void()> onPainted = {};
  };

  // The characters draw from `random`.
  BoardWidget(FarmView::Clocks clocks, Callbacks callbacks, QWidget* parent = nullptr,
              UniformRandom random = systemUniformRandom());
  ~BoardWidget() override;

  // Both must outlive the board.
  void setGameState(const GameState* state);
  void setAnimations(const Animations* animations);
  // A new record arrived: draw it.
  void gameStateChanged();
  void setViewMode(ViewMode mode);
  // The texts on the plots from the user's keyboard layout; an empty map brings back the board
  // layout's own labels.
  void setKeyLabels(KeyLabelTexts labels);
  const KeyLabelTexts& keyLabels() const { return labels_; }
  void setFlipX(bool flipped);

  // Where the 672 x 378 surface is shown, in the parent's coordinates; may be fractional.
  void setDisplayedRect(const QRectF& rect);
  QRectF displayedRect() const { return displayed_; }

  FarmView& farm() { return farm_; }
  BoardCharacters& characters() { return characters_; }
  bool frameTimerActive() const { return frameTimer_.isActive(); }

  // Asks for a frame at the next display frame; several requests before it make one frame.
  void scheduleFrame();
  // When the loop wakes next, in the wall clock's milliseconds, as the latest wake worked it
  // out; none while the loop is stopped.
  std::optional<Millis> nextWake() const;

  // One display frame, as the frame loop runs it: the characters' step and a repaint of what
  // changed; in the heatmap view that is where the characters were and are, or everything
  // when a repaint was asked for.
  void displayFrame();
  // What the latest display frame asked to repaint, with what was asked for since the one
  // before (new game records, view, perspective), in the board widget's coordinates.
  const QRegion& requestedRegion() const { return requested_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void onFrameTimer();
  int refreshIntervalMs() const;
  // Starts the timer to fire within `ms`, unless it fires sooner already.
  void wakeWithin(int ms);
  // Milliseconds from the wake at `now` to the next one.
  int untilNextWake(Millis now);
  void countWake();
  // Repaints the whole board, and starts the frame loop.
  void repaintAll();
  QTransform boardToWidget() const;
  QRegion toWidgetRegion(std::span<const QRectF> boardRects) const;
  // Asks Qt to repaint the region (widget coordinates) and notes it for requestedRegion().
  void askRepaint(const QRegion& region);
  void frameStep();

  FarmView farm_;
  KeyLabelTexts labels_;
  BoardCharacters characters_;
  Callbacks callbacks_;
  BoardPointer pointer_;
  QRectF displayed_;
  QTimer frameTimer_;
  FrameBuffer buffer_;
  FrameDamage damage_;
  Millis wakeAt_ = 0;
  // Wakes and paints counted for GROWDECK_REPORT_FRAMES, when set.
  bool reportFrames_ = false;
  Millis reportSince_ = 0;
  int wakesCounted_ = 0;
  int paintsCounted_ = 0;
  long areaCounted_ = 0;  // widget pixels asked for
  long rectsCounted_ = 0;
  std::vector<QRectF> spriteSquares_;
  std::vector<QRectF> previousSquares_;  // the squares of the frame before, in the heatmap
  QRegion requested_;
  QRegion asked_;  // since the last display frame
  bool framePending_ = false;
  bool grabCursor_ = false;
  // Where the left button went down on the board, until the window move starts or the button
  // comes up: the move waits for the pointer to travel, so a plain click never starts one.
  std::optional<QPoint> pressPos_;
};

}  // namespace growdeck
