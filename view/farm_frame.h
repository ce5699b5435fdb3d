#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointF>
#include <QRegion>

#include "farm/animations.h"
#include "farm/board_layout.h"
#include "farm/game_state.h"
#include "farm/model_ports.h"
#include "farm/stage.h"
#include "view/frame_context.h"
#include "view/iso_geometry.h"
#include "view/key_labels.h"
#include "view/plot_rest_cache.h"

class QPainter;

namespace growdeck {

enum class ViewMode { Farm, Heatmap };

// How a plot's box looks at each stage: height in board pixels, top colour and icon.
struct StageLook {
  double height;
  std::string_view colour;
  std::string_view icon;  // empty for none; a ripe plot shows its crop instead
};
StageLook stageLook(Stage stage);

// Top colour of a ripe plot by its crop's rarity. Common keeps the ripe red (the stats panel's
// rarity colours give common a grey, which would read as a dead plot on the board).
std::string_view ripeColor(std::string_view rarity);

// Hits a plot needs at this stage before it grows; 0 where the label shows no progress.
int growthNeed(Stage stage);

double easeInOutCubic(double t);

// "20s" for an overworked plot, "3:00" for a fallow one; seconds are rounded up, never below 0.
std::string countdownText(Stage stage, Millis until, Millis now);

// Where a plot's countdown is centred: above its icon, clear of the key label on the face, and
// drawn after every plot so that no taller plot in front hides it.
inline QPointF countdownAnchor(QPointF topCentroid) { return {topCentroid.x(), topCentroid.y() - 19}; }

inline constexpr double kFlipDurationMs = 400;

// The perspective-flip animation. Times come from a monotonic clock; 0 means never started.
struct FlipAnimation {
  double from = 1;
  double to = 1;
  double startTime = 0;
};

// Prisms of the latest frame, keyed by key id, in drawing order (rows back to front, each row
// left to right). The pointer tests against these.
using FramePrisms = std::vector<std::pair<std::string, Prism>>;

// The board's frame: draws the whole 672 x 378 surface in board pixels from the game state it
// is given, keeps the prisms it drew, expires the effect registry and runs the flip animation.
// It owns no window; the board widget decides when frames happen.
class FarmFrame {
 public:
  struct Clocks {
    WallClock wall;                         // ms since the epoch; the game's own clock
    std::function<double()> monotonic;      // ms, only for the flip animation
  };

  explicit FarmFrame(Clocks clocks);

  // Both must outlive the frame; the game model keeps them for the life of the UI.
  void setGameState(const GameState* state) { gameState_ = state; }
  void setAnimations(Animations* animations) { animations_ = animations; }

  ViewMode viewMode() const { return viewMode_; }
  void setViewMode(ViewMode mode) { viewMode_ = mode; }

  // Returns true when the target orientation changed and a frame is due.
  bool setFlipX(bool flipped);
  bool flipX() const { return flip_.to < 0; }
  bool flipRunning() const;

  // Draws one frame on the painter, whose transform must map board pixels to the device.
  // Where the painter clips, only the plots that draw inside its clip are drawn.
  // Returns whether the next display frame should draw again.
  bool drawFrame(QPainter& painter);
  // The perspective, origin and time a frame drawn now would have (no surface).
  FrameContext frameContext() const;

  const FramePrisms& framePrisms() const { return framePrisms_; }
  double flipFactor() const { return flipFactor_; }
  const GameState* gameState() const { return gameState_; }

  // Runs after the plots of every farm-view frame with that frame's context: the wandering
  // characters' spawn check, update and placement belong here.
  void setCharactersPass(std::function<void(const FrameContext&)> pass) { charactersPass_ = std::move(pass); }

  // The texts on the plots from the user's keyboard layout; must outlive the frame. Without
  // them (nullptr) the plots show the board layout's labels.
  void setKeyLabels(const KeyLabelTexts* labels);

  // Boxes and labels of plots at rest are copied from bitmaps (PlotRestCache); off, every frame
  // draws them afresh. The picture is the same either way; the switch is for comparing the two.
  void setRestCacheEnabled(bool enabled) { restCacheEnabled_ = enabled; }

 private:
  double flipProgress(double monotonicNow) const;
  FrameContext contextAt(Millis now, double progress) const;
  void drawPlot(const FrameContext& context, const KeySlot& slot, int row, double col);
  void drawHeatmap(const FrameContext& context);
  // Whether a part reaching over `reach` (board pixels) shows in the region being painted.
  bool inClip(const QRectF& reach) const;

  Clocks clocks_;
  const GameState* gameState_ = nullptr;
  Animations* animations_ = nullptr;
  const KeyLabelTexts* labels_ = nullptr;
  ViewMode viewMode_ = ViewMode::Farm;
  FlipAnimation flip_;
  double flipFactor_ = 1;
  FramePrisms framePrisms_;
  std::optional<QRegion> clip_;  // the painter's clip in board pixels, while a frame is drawn
  std::function<void(const FrameContext&)> charactersPass_;
  struct PendingCountdown {
    const Cell* cell;
    Stage stage;
    QPointF centroid;
  };
  std::vector<PendingCountdown> countdowns_;  // of the frame being drawn, drawn after the plots
  bool restCacheEnabled_ = true;
  PlotRestCache restingBoxes_;
  PlotRestCache restingLabels_;
  PlotRestCache pulsingBoxes_;  // box alone, for the pulse
};

// The plot routines of the frame, exposed for the rendering tests.
void drawStageIcon(QPainter& painter, Stage stage, const Cell* cell, QPointF c, Millis now);
void drawRipeGlow(const FrameContext& context, const Prism& prism, const QColor& colour);
void drawCountdown(QPainter& painter, const Cell& cell, Stage stage, QPointF c, Millis now);
// A label wider than `maxWidth` (0: no limit) is drawn in a smaller font, so that a long
// name from the keyboard layout ("AltGr", "Menu") stays on its plot.
void drawKeyLabel(const FrameContext& context, std::string_view label, const Cell* cell, Stage stage,
                  const QColor& colour, QPointF c, double maxWidth = 0);

// How wide a label may be on a plot `width` key units wide.
inline double labelRoom(double width) { return 28 * width; }

}  // namespace growdeck
