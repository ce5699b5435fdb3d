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
#include "view/heatmap.h"
#include "view/iso_geometry.h"
#include "view/key_labels.h"
#include "view/plot_motion.h"
#include "view/plot_parts.h"
#include "view/render_cache/plot_rest_cache.h"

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

double easeInOutCubic(double t);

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

struct PlotFrame;

// The board's frame: draws the whole 672 x 378 surface in board pixels from the game state and
// effect registry it is given, which it only reads; keeps the prisms it drew and runs the flip
// animation. It owns no window; the board widget decides when frames happen.
class FarmFrame {
 public:
  struct Clocks {
    WallClock wall;                     // ms since the epoch; the game's own clock
    std::function<double()> monotonic;  // ms, only for the flip animation
  };

  explicit FarmFrame(Clocks clocks);

  // Both must outlive the frame; the game model keeps them for the life of the UI.
  void setGameState(const GameState* state) { gameState_ = state; }
  void setAnimations(const Animations* animations) { animations_ = animations; }

  ViewMode viewMode() const { return viewMode_; }
  void setViewMode(ViewMode mode);

  // Returns true when the target orientation changed and a frame is due.
  bool setFlipX(bool flipped);
  bool flipX() const { return flip_.to < 0; }
  bool flipRunning() const;

  // The plots' slow movements every later frame draws, until held again: the frame loop holds
  // those of its latest wake, so that a repaint between wakes (of a record that changed, of an
  // exposed part of the window) draws what the rest of the screen shows. Unheld, a frame draws
  // those of its own time at its painter's pixel ratio.
  void holdMotion(const PlotMotion& motion) { heldMotion_ = motion; }

  // Draws one frame on the painter, whose transform must map board pixels to the device.
  // Where the painter clips, only the plots that draw inside its clip are drawn.
  // Returns whether the next display frame should draw again: while the perspective turns.
  bool drawFrame(QPainter& painter);
  // The perspective, origin and time a frame drawn now would have (no surface).
  FrameContext frameContext() const;

  const FramePrisms& framePrisms() const { return framePrisms_; }
  double flipFactor() const { return flipFactor_; }
  const GameState* gameState() const { return gameState_; }

  // Runs after the plots (or the heatmap) of every frame with that frame's context: the
  // wandering characters' spawn check, update and placement belong here.
  void setCharactersPass(std::function<void(const FrameContext&)> pass) { charactersPass_ = std::move(pass); }

  // The texts on the plots from the user's keyboard layout; must outlive the frame. Without
  // them (nullptr) the plots show the board layout's labels.
  void setKeyLabels(const KeyLabelTexts* labels);

  // Boxes and labels of plots at rest are copied from bitmaps (PlotRestCache), and the heatmap
  // from its kept picture (HeatmapPicture); off, every frame draws them afresh. The picture is
  // the same either way; the switch is for comparing the two.
  void setRestCacheEnabled(bool enabled) { restCacheEnabled_ = enabled; }

 private:
  double flipProgress(double monotonicNow) const;
  FrameContext contextAt(Millis now, double progress) const;
  PlotFrame lookUpPlot(const FrameContext& context, const KeySlot& slot, int row, double col) const;
  void drawPlot(const FrameContext& context, const KeySlot& slot, int row, double col);
  // The same picture as drawPlotPlain, with the parts at rest copied from bitmaps.
  void drawPlotCached(const FrameContext& context, const PlotFrame& plot);
  void drawHeatmap(const FrameContext& context);
  // Whether a part reaching over `reach` (board pixels) shows in the region being painted.
  bool inClip(const QRectF& reach) const;

  Clocks clocks_;
  const GameState* gameState_ = nullptr;
  const Animations* animations_ = nullptr;
  const KeyLabelTexts* labels_ = nullptr;
  ViewMode viewMode_ = ViewMode::Farm;
  FlipAnimation flip_;
  double flipFactor_ = 1;
  FramePrisms framePrisms_;
  std::optional<PlotMotion> heldMotion_;
  std::optional<QRegion> clip_;  // the painter's clip in board pixels, while a frame is drawn
  std::function<void(const FrameContext&)> charactersPass_;
  // The countdowns of the frame being drawn: drawn after every plot, so that no taller plot in
  // front hides one.
  struct PendingCountdown {
    const Cell* cell;
    Stage stage;
    QPointF centroid;
  };
  std::vector<PendingCountdown> countdowns_;
  bool restCacheEnabled_ = true;
  PlotRestCache restingBoxes_;
  PlotRestCache restingLabels_;
  PlotRestCache pulsingBoxes_;  // box alone, for the pulse
  HeatmapPicture heatmap_;      // kept while the heatmap is shown
};

}  // namespace growdeck
