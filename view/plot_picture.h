#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>

#include "farm/animations.h"
#include "farm/board_layout.h"
#include "farm/game_state.h"
#include "farm/stage.h"
#include "farm/time.h"
#include "view/iso_geometry.h"
#include "view/key_labels.h"

namespace growdeck {

// What one plot shows, worked out from its record, its key label and the perspective, and
// kept until one of them changes: never per display frame. The painters, the repaint regions
// and the frame loop's wake all read this one description, so that none of them decides again
// which stages show an icon, when a crop is golden or what moves.
struct PlotPicture {
  std::string_view key;    // the slot's key id
  std::string_view label;  // as shown: the keyboard layout's, or the board layout's own
  double labelRoom = 0;    // how wide the label may be before it is drawn smaller
  Stage stage = Stage::Empty;
  QColor colour;  // of the top face
  Prism prism;
  QPointF c;                  // the top face's centre
  std::string_view icon;      // a still icon (sprout, tree, fallow, overworked); empty for none
  std::string_view crop;      // a ripe plot's crop emoji; empty for none
  std::string_view goldCrop;  // a golden crop the catalogue knows, drawn still over the bobbing one
  double growth = 0;          // the label's growth fill, 0 to 1; 0 for none
  bool ripe = false;          // the glow: its veil and four dots
  bool golden = false;        // the still gold fruit, its sparkles and veil
  bool pest = false;          // the swaying pest
  std::optional<Millis> countdownUntil;  // an overworked or fallow plot's end time

  // Everything the plot draws that does not move (box, icon, label), and what moves with the
  // clock (the ripe crop's bob, the glow, the golden parts, the pest); both in board pixels
  // with room for outlines and antialiasing. `moving` is empty when nothing moves.
  QRectF still;
  QRectF moving;

  bool moves() const { return !moving.isEmpty(); }
  // Both outside a pulse; the countdown is drawn over every plot and has its own reach.
  QRectF reach() const { return still | moving; }
  bool operator==(const PlotPicture&) const = default;
};

// The description of the slot at (col, row) with `cell` (none: an empty plot) at this
// perspective and origin.
PlotPicture describePlot(const KeySlot& slot, int row, double col, const Cell* cell, const KeyLabelTexts* labels,
                         double flip, double originX, double originY);
// Every slot, in drawing order: rows back to front, each in layout order.
std::vector<PlotPicture> describeBoard(const GameState* state, const KeyLabelTexts* labels, double flip,
                                       double originX, double originY);

// The timed effects of one plot at one moment, from the effect registry.
struct PlotEffects {
  double hitAge = std::numeric_limits<double>::infinity();
  double harvestAge = hitAge;
  double removalAge = hitAge;
  Millis harvestTime = 0;
  Millis removalTime = 0;
  std::string burstCrop = "apple";  // the registry's crop, or the apple when it names none
  bool burstGolden = false;

  bool pulsing() const { return hitAge < kHitPulseMs; }
  bool bursting() const { return harvestAge < kHarvestBurstMs; }
  bool fleeing() const { return removalAge < kPestRemovalMs; }
  bool any() const { return pulsing() || bursting() || fleeing(); }
};
PlotEffects effectsOf(const Animations* animations, std::string_view key, Millis now);

// Everything the plot draws with these effects (a pulse grows it, a burst and a puff fly out),
// its countdown aside; empty effects give its reach().
QRectF paintReach(const PlotPicture& plot, const PlotEffects& effects);
// What the timed effects change from one display frame to the next: the whole plot while it
// pulses, the burst and the puff; empty when none runs.
QRectF effectReach(const PlotPicture& plot, const PlotEffects& effects);

// The countdown text at `now`; empty when the plot shows none.
std::string countdownAt(const PlotPicture& plot, Millis now);

}  // namespace growdeck
