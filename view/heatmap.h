#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "farm/game_state.h"
#include "view/frame_context.h"
#include "view/iso_geometry.h"

namespace growdeck {

struct HeatRgb {
  int r = 0, g = 0, b = 0;

  bool operator==(const HeatRgb&) const = default;
};

// The heatmap's colour for a key's share of the most pressed key's count: grey for a key never
// pressed, then blue, green, yellow and orange to red at the top.
HeatRgb heatColor(double share);

inline constexpr double kHeatBaseHeight = 6;
inline constexpr double kHeatRiseHeight = 22;

// The count a full column stands for: the largest in `totalKeyPresses`, keys without a slot
// included, and at least 1.
std::int64_t heatmapMax(const OrderedMap<std::int64_t>& totalKeyPresses);

// Draws one column, shaded like a plot, with its label and (from one press up) its count laid
// on the top face; returns its prism for hit testing.
Prism drawHeatColumn(const FrameContext& context, std::string_view label, double col, int row, double width,
                     std::int64_t count, std::int64_t max);

// The heatmap view of one frame: every slot of the layout, gaps included, as a column of its
// key's count. The prisms go to `framePrisms` in drawing order.
void drawHeatmapPass(const FrameContext& context, const GameState* state,
                     std::vector<std::pair<std::string, Prism>>& framePrisms);

// The heatmap's picture, kept between frames at the device's scale. A frame copies it; a change
// of counts redraws only the columns whose count changed, and within their rectangles the
// columns that overlap them, in drawing order. A new largest count recolours every column and
// redraws the whole picture, as does another scale, perspective or set of labels. While the
// board flips (a perspective between the two sides) it draws straight onto the painter. It is
// the frame's first layer: the copy replaces what lies beneath it (the frame clears it first).
class HeatmapPicture {
 public:
  void draw(const FrameContext& context, const GameState* state,
            std::vector<std::pair<std::string, Prism>>& framePrisms);
  // Frees the picture (the heatmap is not shown, or its labels changed).
  void clear();

 private:
  struct Column {
    std::string key;
    std::string_view label;
    double col = 0;
    int row = 0;
    double width = 0;
    std::int64_t count = 0;
  };
  // What the picture was drawn for; any difference but the counts draws it whole.
  struct Basis {
    double scale = 0;
    double flip = 0;
    double originX = 0;
    double originY = 0;
    const void* labels = nullptr;
    QPainter::RenderHints hints;
    std::int64_t max = 0;
    bool operator==(const Basis&) const = default;
  };

  void redraw(const FrameContext& context, const std::vector<Column>& columns, const std::vector<bool>* changed);

  QImage image_;
  Basis basis_;
  std::vector<std::int64_t> counts_;            // per slot, in drawing order, as the picture shows them
  std::vector<std::optional<QRectF>> reaches_;  // of each column as shown, once measured
};

}  // namespace growdeck
