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
#include "view/plot_picture.h"
#include "view/render_cache/plot_sprites.h"
#include "view/render_cache/still_layers.h"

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

// Top colour of a ripe plot by its crop's rarity (the catalogue's ripe colours: common keeps
// the ripe red, where the stats panel gives it a grey); the ripe red outside the four.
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

// The board's farm view, frame by frame: from the game state and effect registry it is given,
// which it only reads, it works out each frame on the UI thread (prepare: the perspective,
// the plots' descriptions when their records change, the effects and motion of that moment,
// the prisms the pointer tests against) and draws the frame last prepared (paint), reading
// only that. The heatmap view is drawn here as well. It owns no window; the board widget
// decides when frames happen.
//
// Painting keeps, for each plot, bitmaps of what does not move (its box with its still icon,
// its label, its countdown, the silhouette its veils are tinted from) at the device's
// resolution, drawn again only when the plot's description or the scale changes; and one set
// of the moving parts (crops, gold glow, sparkle, pest, dot) at that scale, which every plot
// copies at the place and opacity the clock gives. Plots are composed back to front, so a
// plot in front covers what those behind it drew, moving or not. A plot that pulses grows its
// resting box and label, with what lies between them drawn afresh; every plot while the
// perspective turns is drawn afresh.
class FarmView {
 public:
  struct Clocks {
    WallClock wall;                     // ms since the epoch; the game's own clock
    std::function<double()> monotonic;  // ms, only for the flip animation
  };

  explicit FarmView(Clocks clocks);
  ~FarmView();

  // Both must outlive the frame; the game model keeps them for the life of the UI. A new state
  // is described at the next prepare.
  void setGameState(const GameState* state);
  void setAnimations(const Animations* animations) { animations_ = animations; }

  ViewMode viewMode() const { return viewMode_; }
  void setViewMode(ViewMode mode);

  // Returns true when the target orientation changed and a frame is due.
  bool setFlipX(bool flipped);
  bool flipX() const { return flip_.to < 0; }
  bool flipRunning() const;

  // The texts on the plots from the user's keyboard layout; must outlive the frame. Without
  // them (nullptr) the plots show the board layout's labels.
  void setKeyLabels(const KeyLabelTexts* labels);

  // Works out the frame of the present moment (UI thread).
  void prepare();
  // The game state's records changed: describes the plots again now and returns what the
  // changed ones drew and draw now, their effects included (board pixels).
  const std::vector<QRectF>& recordChanged();
  // Draws the frame last prepared on the painter, whose transform must map board pixels to the
  // device. Where the painter clips, only the plots that draw inside its clip are drawn.
  void paint(QPainter& painter);
  // prepare() with every plot described afresh, then paint(), for whoever draws frames outside
  // a board widget. Returns whether the next display frame should draw again: while the
  // perspective turns.
  bool drawFrame(QPainter& painter);

  // The frame last prepared (no painter).
  const FrameContext& frameContext() const { return context_; }
  const FramePrisms& framePrisms() const {
    return viewMode_ == ViewMode::Heatmap ? heatmapPrisms_ : framePrisms_;
  }
  double flipFactor() const { return context_.flipFactor; }
  const GameState* gameState() const { return gameState_; }
  const std::vector<PlotPicture>& plots() const { return plots_; }
  const std::vector<PlotEffects>& effects() const { return effects_; }
  const PlotMotion& motion() const { return motion_; }
  // Whether the farm's picture changes from one display frame to the next: a plot's part moves
  // with the clock, a timed effect runs or the perspective turns.
  bool moving() const { return moving_; }
  // Whether the frame last prepared, drawn at rest on square device pixels, is copies of kept
  // bitmaps only: no timed effect runs, the perspective holds and the farm is shown.
  bool copiesOnly() const { return copiesOnly_; }
  // When the next countdown text after `now` changes, if any shows.
  std::optional<Millis> nextCountdownChange(Millis now) const;

 private:
  struct PlotLayers;
  struct StillKey;
  double flipProgress(double monotonicNow) const;
  FrameContext contextAt(Millis now, double progress) const;
  void describe();
  void readEffects(Millis now);
  bool inClip(const QRectF& reach) const;
  static void clearBoard(QPainter& painter);
  void paintFarm(QPainter& painter);
  void paintAfresh(QPainter& painter);
  void keepStill(QPainter& painter, const QTransform& toDevice);
  template <class Pixels>
  void layPlot(std::size_t i, const Pixels& pixels);
  void paintLayered(QPainter& painter, const QTransform& toDevice);
  void placeMoving(QPainter& device, const QTransform& toDevice, std::size_t i);
  void paintPlain(QPainter& painter, std::size_t i) const;
  void paintPulsing(QPainter& painter, const QTransform& toDevice, std::size_t i);
  void keepLabel(PlotLayers& layers, const PlotPicture& plot, const QTransform& toDevice, double ratio,
                 QPainter::RenderHints hints) const;

  Clocks clocks_;
  const GameState* gameState_ = nullptr;
  const Animations* animations_ = nullptr;
  const KeyLabelTexts* labels_ = nullptr;
  ViewMode viewMode_ = ViewMode::Farm;
  FlipAnimation flip_;

  // The frame last prepared.
  FrameContext context_;
  double progress_ = 1;
  bool described_ = false;
  std::vector<PlotPicture> plots_;  // in drawing order
  std::vector<PlotEffects> effects_;
  std::vector<QRectF> paintReach_;
  std::vector<std::string> countdowns_;
  PlotMotion motion_;
  bool moving_ = false;
  bool copiesOnly_ = false;
  FramePrisms framePrisms_;
  std::vector<QRectF> changed_;

  // The painter's own.
  std::optional<QRegion> clip_;  // the painter's clip in board pixels, while a frame is drawn
  std::vector<PlotLayers> layers_;
  std::vector<StillLayers::Layer> boardLayers_;  // each plot's, then the countdowns
  std::vector<StillKey> stillKeys_;              // the plots', then their countdowns'
  // Which timed effects each plot's layers were laid for; a new one lays them again.
  struct EffectsShown {
    bool pulsing = false, bursting = false, fleeing = false, golden = false;
    bool operator==(const EffectsShown&) const = default;
  };
  std::vector<EffectsShown> layeredEffects_;
  long descriptions_ = 0;  // plots described so far; the layers were laid for layeredDescriptions_
  long layeredDescriptions_ = -1;
  QTransform layeredToDevice_;
  std::vector<bool> redrawn_;
  StillLayers still_;
  PlotSprites sprites_;
  HeatmapPicture heatmap_;  // kept while the heatmap is shown
  FramePrisms heatmapPrisms_;
};

}  // namespace growdeck
