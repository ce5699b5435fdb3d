#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QRectF>

#include "farm/animations.h"
#include "farm/game_state.h"
#include "farm/stage.h"
#include "farm/time.h"
#include "view/iso_geometry.h"
#include "view/key_labels.h"
#include "view/plot_motion.h"

namespace growdeck {

// What a plot record shows on the board: the parts of a Cell the farm frame draws from. Two
// plots that compare equal here look the same.
struct PlotLook {
  Stage stage = Stage::Empty;
  std::int64_t hitCount = 0;
  std::optional<std::string> cropId;
  bool golden = false;                   // a golden fruit is shown
  bool pest = false;                     // a pest is shown
  std::optional<Millis> countdownUntil;  // the end time an overworked or fallow plot counts to

  bool operator==(const PlotLook&) const = default;
};
PlotLook plotLook(const Cell* cell);

// The timed effects of one plot in one frame, from the effect registry.
struct PlotEffects {
  bool pulse = false;
  bool burst = false;
  bool goldenBurst = false;
  bool removal = false;
  bool any() const { return pulse || burst || removal; }
};

// Rectangles in board pixels. Each holds, with room for outlines and antialiasing, every pixel
// the farm frame touches for the plot; they are rectangles rather than exact shapes, so that
// testing them against a clip is cheap.
//
// Everything the plot draws in a frame with these effects.
QRectF plotPaintReach(const Prism& prism, std::string_view label, double flip, const PlotLook& look,
                      const PlotEffects& effects, Millis now);
// The countdown text of an overworked or fallow plot at `now`; empty when it shows none.
std::string plotCountdown(const PlotLook& look, Millis now);

// Which parts of the board the next display frame can change, in board pixels.
//
// The frame loop asks once per wake, with that wake's time, perspective, plots' movements and
// sprite squares; the answer covers every pixel that can differ from the previous wake's
// picture (the one asked for last), so painting only those and leaving the rest gives the
// picture a full repaint would. A slow movement repaints only when its held value changed. Anything it cannot follow
// plot by plot (a new game record, new inputs, the view, the perspective turning, the widget's size) makes it answer
// "everything" once.
class FrameDamage {
 public:
  struct Frame {
    const GameState* state = nullptr;
    const Animations* animations = nullptr;
    Millis now = 0;
    double flip = 1;
    double originX = kOriginXUnflipped;
    double originY = kOriginY;
    std::span<const QRectF> sprites;  // each character's square as placed for this frame
    PlotMotion motion;                // the plots' slow movements as this frame draws them
  };
  struct Damage {
    bool full = false;
    std::vector<QRectF> rects;  // when not full; empty when nothing changes
  };

  FrameDamage();

  // The next frame repaints everything.
  void invalidate() { full_ = true; }
  // A new game record: the plots whose records changed, in what they drew and what they draw
  // now (with their effects at `now`), to be repainted at once. Asked for when the record
  // arrives rather than at the next frame, so that a repaint already on its way does not draw
  // part of a changed plot. Empty while everything is to be repainted anyway.
  const std::vector<QRectF>& cellsChanged(const GameState* state, const Animations* animations, Millis now);

  // The answer stays valid until the next call.
  const Damage& next(const Frame& frame);

  // What the latest frame showed, for the frame loop's next wake: the slow movements on the
  // board; whether a timed effect (pulse, burst, pest removal) runs, which moves every display
  // frame; and when the next countdown text after `now` changes, if any shows.
  MotionParts motionParts() const;
  bool effectsRunning() const;
  std::optional<Millis> nextCountdownChange(Millis now) const;

  // The texts the plots show, as handed to the frame; they must outlive this. Repaints all.
  void setKeyLabels(const KeyLabelTexts* labels);

 private:
  struct Slot {
    std::string key;
    std::string_view label;
    int row = 0;
    double col = 0;
    double width = 1;
    PlotLook look;
    Prism prism;
    QRectF paint;   // everything it drew, its effects aside
    QRectF motion;  // what moved in the last frame; empty when nothing did
    std::string countdown;
  };

  void rebuild(const Frame& frame);
  void readEffects(const Animations* animations, Millis now);

  std::vector<Slot> slots_;
  std::unordered_map<std::string, std::size_t> slotOf_;
  std::vector<PlotEffects> effects_;  // this frame's, by slot
  Damage damage_;
  std::vector<QRectF> sprites_;
  PlotMotion motion_;
  double flip_ = 1;
  double originX_ = kOriginXUnflipped;
  double originY_ = kOriginY;
  bool full_ = true;
  std::vector<QRectF> changed_;
};

}  // namespace growdeck
