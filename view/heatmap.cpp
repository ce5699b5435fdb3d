#include "view/heatmap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QPainter>

#include "farm/board_layout.h"
#include "view/canvas_text.h"

namespace growdeck {

namespace {

constexpr std::array<HeatRgb, 5> kStops{{
    {58, 130, 220},
    {60, 190, 90},
    {240, 220, 50},
    {240, 150, 30},
    {230, 50, 40},
}};

constexpr HeatRgb kNeverPressed{58, 58, 58};

int mix(int from, int to, double f) { return static_cast<int>(std::floor(from + (to - from) * f + 0.5)); }

}  // namespace

HeatRgb heatColor(double share) {
  if (!(share > 0)) return kNeverPressed;
  const double r = std::min(share, 1.0) * 4;
  const int i = std::min(static_cast<int>(std::floor(r)), 3);
  const double f = r - i;
  const HeatRgb& a = kStops[static_cast<std::size_t>(i)];
  const HeatRgb& b = kStops[static_cast<std::size_t>(i) + 1];
  return {mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f)};
}

std::int64_t heatmapMax(const OrderedMap<std::int64_t>& totalKeyPresses) {
  std::int64_t max = 1;
  for (const auto& [id, count] : totalKeyPresses) max = std::max(max, count);
  return max;
}

Prism drawHeatColumn(const FrameContext& context, std::string_view label, double col, int row, double width,
                     std::int64_t count, std::int64_t max) {
  QPainter& painter = *context.painter;
  const double share = max > 0 ? static_cast<double>(count) / static_cast<double>(max) : 0;
  const HeatRgb rgb = heatColor(share);
  const double height = kHeatBaseHeight + std::clamp(share, 0.0, 1.0) * kHeatRiseHeight;
  const Prism prism = buildPrism(col, row, width, height, kTileWidth, kTileHeight, context.originX, context.originY,
                                 context.flipFactor);
  drawPrism(painter, prism, QColor(rgb.r, rgb.g, rgb.b));

  const QPointF c = centroid(prism.top);
  const QColor text = share > 0.5 ? QColor(0, 0, 0, qRound(0.7 * 255)) : QColor(255, 255, 255, qRound(0.8 * 255));
  if (!label.empty()) {
    painter.save();
    topFaceTextTransform(painter, QPointF(c.x(), c.y() - 4), context.flipFactor);
    painter.setFont(sansFont(10, true));
    painter.setPen(text);
    drawCentredText(painter, QPointF(0, 0), toQString(label));
    painter.restore();
  }
  if (count > 0) {
    painter.save();
    topFaceTextTransform(painter, QPointF(c.x(), c.y() + 5), context.flipFactor);
    painter.setFont(sansFont(9, false));
    painter.setPen(text);
    drawCentredText(painter, QPointF(0, 0), QString::number(count));
    painter.restore();
  }
  return prism;
}

void drawHeatmapPass(const FrameContext& context, const GameState* state,
                     std::vector<std::pair<std::string, Prism>>& framePrisms) {
  static const OrderedMap<std::int64_t> kNoCounts;
  const OrderedMap<std::int64_t>& counts = state ? state->totalKeyPresses : kNoCounts;
  const std::int64_t max = heatmapMax(counts);
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    const std::string key(slot.keyCode);
    const auto found = counts.find(key);
    const std::int64_t count = found != counts.end() ? found->second : 0;
    framePrisms.emplace_back(
        key, drawHeatColumn(context, shownLabel(context.labels, slot), col, row, slot.width, count, max));
  });
}

}  // namespace growdeck
