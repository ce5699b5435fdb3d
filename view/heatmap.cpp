#include "view/heatmap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include "farm/board_layout.h"
#include "view/canvas_text.h"
#include "view/key_labels.h"
#include "view/plot_parts.h"
#include "view/plot_reach.h"
#include "view/render_cache/device_blit.h"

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

double shareOf(std::int64_t count, std::int64_t max) {
  return max > 0 ? static_cast<double>(count) / static_cast<double>(max) : 0;
}

Prism columnPrism(const FrameContext& context, double col, int row, double width, double share) {
  const double height = kHeatBaseHeight + std::clamp(share, 0.0, 1.0) * kHeatRiseHeight;
  return buildPrism(col, row, width, height, kTileWidth, kTileHeight, context.originX, context.originY,
                    context.flipFactor);
}

// What a column's texts, laid on its top face, reach in board pixels.
QRectF textsReach(const FrameContext& context, const Prism& prism, std::string_view label, std::int64_t count) {
  QRectF reach;
  const QPointF c = centroid(prism.top);
  const auto addText = [&](QPointF anchor, const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    // Centred on the anchor; a few pixels more for overhanging glyphs and antialiasing.
    const double half = metrics.horizontalAdvance(text) / 2 + 3;
    const double rise = (metrics.ascent() + metrics.descent()) / 2 + 3;
    const QTransform toBoard = topFaceTextMatrix(context.flipFactor) *
                               QTransform::fromTranslate(anchor.x(), anchor.y());
    reach |= toBoard.mapRect(QRectF(-half, -rise, 2 * half, 2 * rise));
  };
  if (!label.empty()) addText(QPointF(c.x(), c.y() - 4), sansFont(10, true), toQString(label));
  if (count > 0) addText(QPointF(c.x(), c.y() + 5), sansFont(9, false), QString::number(count));
  return reach;
}

// What a column reaches, in board pixels: its outlined box and its texts.
QRectF columnReach(const FrameContext& context, const Prism& prism, std::string_view label, std::int64_t count) {
  return boxReach(prism) | textsReach(context, prism, label, count);
}

// Whether the column draws anything inside `area` (board pixels): its faces, grown by the
// outline and antialiasing, or its texts. A box's rectangle is much larger than its faces (a
// wide column's most of all), so this keeps far columns from being drawn again.
bool drawsInside(const FrameContext& context, const Prism& prism, std::string_view label, std::int64_t count,
                 const QRectF& area) {
  const QPolygonF grown(area.adjusted(-kEdge - 1, -kEdge - 1, kEdge + 1, kEdge + 1));
  for (const Face* face : {&prism.top, &prism.right, &prism.front}) {
    if (QPolygonF(QList<QPointF>(face->begin(), face->end())).intersects(grown)) return true;
  }
  return textsReach(context, prism, label, count).intersects(area);
}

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
  const double share = shareOf(count, max);
  const HeatRgb rgb = heatColor(share);
  const Prism prism = columnPrism(context, col, row, width, share);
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
    const std::string key(slot.keyId);
    const auto found = counts.find(key);
    const std::int64_t count = found != counts.end() ? found->second : 0;
    framePrisms.emplace_back(
        key, drawHeatColumn(context, shownLabel(context.labels, slot), col, row, slot.width, count, max));
  });
}

void HeatmapPicture::clear() {
  image_ = QImage();
  counts_.clear();
  basis_ = Basis();
}

void HeatmapPicture::draw(const FrameContext& context, const GameState* state,
                          std::vector<std::pair<std::string, Prism>>& framePrisms) {
  QPainter& painter = *context.painter;
  // The picture is copied one pixel to one device pixel: the painter must only scale, the same
  // both ways, and put the board's corner on a whole device pixel. Mid-flip every frame has
  // another perspective, so a picture would be drawn for one frame only.
  const QTransform toDevice = painter.deviceTransform();
  const QPointF corner = toDevice.map(QPointF(0, 0));
  const bool keepable = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 &&
                        std::abs(toDevice.m11() - toDevice.m22()) < 1e-9 && QPointF(corner.toPoint()) == corner &&
                        std::abs(context.flipFactor) == 1;
  if (!keepable) {
    clear();
    drawHeatmapPass(context, state, framePrisms);
    return;
  }

  static const OrderedMap<std::int64_t> kNoCounts;
  const OrderedMap<std::int64_t>& counts = state ? state->totalKeyPresses : kNoCounts;
  const std::int64_t max = heatmapMax(counts);
  std::vector<Column> columns;
  columns.reserve(counts_.size());
  forEachSlot([&](const KeySlot& slot, int row, double col) {
    Column column{std::string(slot.keyId), shownLabel(context.labels, slot), col, row, slot.width, 0};
    const auto found = counts.find(column.key);
    if (found != counts.end()) column.count = found->second;
    columns.push_back(std::move(column));
  });

  const Basis basis{
      toDevice.m11(), context.flipFactor, context.originX, context.originY, context.labels, painter.renderHints(), max};
  const QSize pixels(static_cast<int>(std::ceil(kBoardWidth * basis.scale)),
                     static_cast<int>(std::ceil(kBoardHeight * basis.scale)));
  if (image_.size() != pixels || !(basis == basis_) || counts_.size() != columns.size()) {
    if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    basis_ = basis;
    reaches_.assign(columns.size(), std::nullopt);
    redraw(context, columns, nullptr);
  } else {
    std::vector<bool> changed(columns.size());
    bool any = false;
    for (std::size_t i = 0; i < columns.size(); ++i) any |= changed[i] = columns[i].count != counts_[i];
    if (any) redraw(context, columns, &changed);
  }
  counts_.clear();
  for (const Column& column : columns) counts_.push_back(column.count);

  for (const Column& column : columns)
    framePrisms.emplace_back(column.key,
                             columnPrism(context, column.col, column.row, column.width, shareOf(column.count, max)));
  // The heatmap is the frame's first layer, drawn on a cleared surface: the picture replaces
  // it, which is a plain copy rather than a blend.
  const QPainter::CompositionMode mode = painter.compositionMode();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  drawDevicePixels(painter, corner.toPoint(), image_);
  painter.setCompositionMode(mode);
}

void HeatmapPicture::redraw(const FrameContext& context, const std::vector<Column>& columns,
                            const std::vector<bool>* changed) {
  const double scale = basis_.scale;
  const std::int64_t max = basis_.max;
  const auto reachOf = [&](const Column& column, std::int64_t count) {
    return columnReach(context, columnPrism(context, column.col, column.row, column.width, shareOf(count, max)),
                       column.label, count);
  };
  // Measuring a column's texts costs more than drawing it clipped away, so each column's reach
  // is kept until its count changes.
  const auto keptReach = [&](std::size_t i) -> const QRectF& {
    if (!reaches_[i]) reaches_[i] = reachOf(columns[i], columns[i].count);
    return *reaches_[i];
  };
  // The device pixels to draw afresh: everything, or what the changed columns covered before and
  // cover now.
  QRegion dirty;
  if (changed) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!(*changed)[i]) continue;
      const QRectF shown = reaches_[i] ? *reaches_[i] : reachOf(columns[i], counts_[i]);
      reaches_[i].reset();
      const QRectF both = shown | keptReach(i);
      dirty += QRectF(both.topLeft() * scale, both.bottomRight() * scale).toAlignedRect();
    }
    dirty &= image_.rect();
  } else {
    dirty = image_.rect();
  }

  // A few columns are drawn on an image of the changed rectangles' size and copied in: Qt
  // rasterises an antialiased face whole, however little of it the clip lets through, but only
  // within its device.
  const QRect bounds = dirty.boundingRect();
  QImage scratch;
  if (changed) scratch = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  const QPoint shift = changed ? bounds.topLeft() : QPoint(0, 0);
  QPainter painter(changed ? &scratch : &image_);
  painter.setRenderHints(basis_.hints);
  painter.setClipRegion(dirty.translated(-shift));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(bounds.translated(-shift), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.translate(-shift.x(), -shift.y());
  painter.scale(scale, scale);
  FrameContext onPicture = context;
  onPicture.painter = &painter;
  const QRectF dirtyOnBoard(QPointF(dirty.boundingRect().topLeft()) / scale,
                            QPointF(dirty.boundingRect().bottomRight() + QPoint(1, 1)) / scale);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    // Only the columns that reach into the rectangles drawn afresh, in drawing order.
    if (changed) {
      const QRectF& reach = keptReach(i);
      if (!reach.intersects(dirtyOnBoard) ||
          !dirty.intersects(QRectF(reach.topLeft() * scale, reach.bottomRight() * scale).toAlignedRect()))
        continue;
      const Prism prism = columnPrism(context, column.col, column.row, column.width, shareOf(column.count, max));
      bool inside = false;
      for (const QRect& rect : dirty) {
        const QRectF area(QPointF(rect.topLeft()) / scale, QPointF(rect.bottomRight() + QPoint(1, 1)) / scale);
        if (area.intersects(reach) && drawsInside(context, prism, column.label, column.count, area)) {
          inside = true;
          break;
        }
      }
      if (!inside) continue;
    }
    drawHeatColumn(onPicture, column.label, column.col, column.row, column.width, column.count, max);
  }
  painter.end();
  if (changed) {
    QPainter copy(&image_);
    copy.setClipRegion(dirty);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(bounds.topLeft(), scratch);
  }
}

}  // namespace growdeck
