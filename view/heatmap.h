#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

}  // namespace growdeck
