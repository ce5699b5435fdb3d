/*
 * Paints the stats panel's widgets from values handed to them: a calendar of day squares with
 * month and weekday labels and a legend, a bar with one segment per crop, crop tiles with harvest
 * and golden counts, and a list of keys with block bars. Each setter stores its input, works out
 * the texts and sizes that depend only on it, asks for new geometry and schedules a repaint; each
 * paintEvent then draws from that stored state. Measurements that depend on width are cached in
 * mutable members, so layout queries and paints share one result until the inputs change. Text
 * that must not be cut is shrunk a pixel at a time, down to 6 px.
 */
#include "ui/stats_widgets.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace growdeck::stats {

namespace {

// Calendar box padding and grid measures.
constexpr int kPadTop = 8, kPadSide = 10, kPadBottom = 6;
// Each week column and each weekday row advances 12 px: a 10 px square plus a 2 px gap.
constexpr int kSquare = 10, kSquareGap = 2, kStep = kSquare + kSquareGap;
constexpr int kWeekdayWidth = 20, kWeekdayGap = 4;
constexpr int kGridTop = 14;  // below the month labels, which take no height of their own
constexpr int kMonthLabelLeft = 28, kMonthLabelStep = 13;
// Seven rows with gaps only between them: 7 × 10 + 6 × 2 = 82 px.
constexpr int kGridHeight = 7 * kSquare + 6 * kSquareGap;
constexpr int kLegendGap = 6;

constexpr int kKeyRowHeight = 22, kKeyRowGap = 2, kKeyItemGap = 8;
constexpr int kCountLine = 16;
// 8 px top, 22 px icon, 2 px gap, 16 px count line and 6 px bottom make 54 px; a second count line
// adds another kCountLine.
constexpr int kCropTileHeight = 8 + 22 + 2 + kCountLine + 6;
constexpr int kCountMargin = 2;  // between a tile's border and its widest count line
// Floor for every shrinking loop; text still too wide at 6 px is drawn at 6 px anyway.
constexpr int kSmallestPx = 6;

QFont keyNameFont() { return monoFont(11, QFont::DemiBold); }
QFont keyCountFont() { return monoFont(10); }
QString sparkle() { return QString::fromUtf8("\u2728"); }

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, colour);
}

}  // namespace

// Levels 0 to 4 run from dark to bright; any other level, negative or above 4, yields transparent.
QColor levelColor(int level) {
  switch (level) {
    case 0: return QColor("#3a332b");
    case 1: return QColor("#4d3f2a");
    case 2: return QColor("#5c4a30");
    case 3: return QColor("#7a6235");
    case 4: return QColor("#9a7b3a");
    default: return Qt::transparent;
  }
}

// The cell is the widest advance among '0' to '9'. With a digit cell of 7 and a comma advance of
// 3, "1,234" gives 0, 7, 10, 17, 24 and a total of 31.
std::vector<qreal> tabularPositions(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal cell = 0;
  for (char digit = '0'; digit <= '9'; ++digit) cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
  std::vector<qreal> positions;
  qreal x = 0;
  for (const QChar c : text) {
    positions.push_back(x);
    x += c.isDigit() ? cell : metrics.horizontalAdvance(c);
  }
  // The closing push makes back() the total width and keeps the vector non-empty even for empty
  // text; fit() and paintEvent both read back().
  positions.push_back(x);
  return positions;
}

const TabularNumberLabel::Fit& TabularNumberLabel::fit() const {
  const int room = contentsRect().width();
  // Width starts at -1, so the first call always measures; after that the cache holds until the
  // text, the contents width or the font changes.
  if (fit_.width == room && fit_.text == text() && fit_.font == font()) return fit_;
  // The unshrunk font is kept both as part of the cache key and as the starting point for the
  // fitted font.
  fit_ = Fit{text(), room, font(), font(), tabularPositions(text(), font())};
  // Shrinks one pixel at a time, re-measuring the positions each time, until the total width fits
  // the contents width or 6 px is reached.
  while (fit_.fitted.pixelSize() > kSmallestPx && fit_.positions.back() > room) {
    fit_.fitted.setPixelSize(fit_.fitted.pixelSize() - 1);
    fit_.positions = tabularPositions(text(), fit_.fitted);
  }
  return fit_;
}

QFont TabularNumberLabel::fittedFont() const { return fit().fitted; }

void TabularNumberLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont& fitted = fit().fitted;
  painter.setFont(fitted);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetricsF metrics(fitted);
  const std::vector<qreal>& positions = fit().positions;
  const QRectF box = contentsRect();
  // Centres the total width; when even 6 px is too wide, left falls before the box and the number
  // overhangs both sides equally.
  const qreal left = box.left() + (box.width() - positions.back()) / 2;
  // Centres the font's line height in the box and drops to the baseline by the ascent.
  const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
  for (qsizetype i = 0; i < text().size(); ++i) {
    const QChar c = text()[i];
    // For a digit this is the widest digit's advance; for any other character it equals its own
    // advance, so its offset below is 0.
    const qreal cell = positions[static_cast<std::size_t>(i) + 1] - positions[static_cast<std::size_t>(i)];
    // A digit narrower than its cell sits in the cell's middle.
    const qreal offset = (cell - metrics.horizontalAdvance(c)) / 2;
    // Each character is drawn on its own at its cell, so kerning and the font's own digit widths
    // cannot shift later digits.
    painter.drawText(QPointF(left + positions[static_cast<std::size_t>(i)] + offset, baseline), QString(c));
  }
}

CalendarGrid::CalendarGrid(QWidget* parent) : QWidget(parent) {
  // The widget paints only squares and text, so the area beneath them is not treated as opaque.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMouseTracking(true);
}

void CalendarGrid::setCalendar(ActivityCalendar calendar) {
  calendar_ = std::move(calendar);
  // Month names in the user's language, as the numbers are; they are measured as shown.
  const QLocale locale;
  // Labels for which monthOfLabel returns 0 keep their text unchanged.
  for (auto& label : calendar_.monthLabels) {
    if (const int month = monthOfLabel(label.text))
      label.text = locale.monthName(month, QLocale::ShortFormat).toStdString();
  }
  const QFontMetrics labels(monoFont(8));
  int widest = 0;
  for (const auto& label : calendar_.monthLabels) {
    widest = std::max(widest, labels.horizontalAdvance(QString::fromStdString(label.text)));
  }
  // Labels stand a whole number of weeks apart, with a pixel of air between two of them.
  const int minWeeksApart = std::max(1, (widest + 1 + kMonthLabelStep - 1) / kMonthLabelStep);
  // The spread labels, not the calendar's own, are the ones painted and returned by
  // shownMonthLabels.
  monthLabels_ = spreadMonthLabels(calendar_.monthLabels, calendar_.weeks, minWeeksApart);
  // Right edge of the grid, measured from the left padding. With 53 weeks: 20 + 4 + 53 × 12 − 2 =
  // 658.
  int right = kWeekdayWidth + kWeekdayGap + calendar_.weeks * kStep - kSquareGap;
  // monthLabelRect already includes the left padding, which is subtracted here; a label running
  // past the last week widens the minimum size.
  for (const auto& label : monthLabels_) right = std::max(right, monthLabelRect(label).right() + 1 - kPadSide);
  // The legend takes twice the advance of "Less", five squares and six 4 px gaps.
  const int legend = 2 * labels.horizontalAdvance(QStringLiteral("Less")) + 5 * kSquare + 6 * 4;
  // The minimum height is 8 + 14 + 82 + 6 + 10 + 6 = 126 px.
  setMinimumSize(std::max(right, legend) + 2 * kPadSide,
                 kPadTop + kGridTop + kGridHeight + kLegendGap + kSquare + kPadBottom);
  update();
}

// The box starts at 10 + 28 + 13 × week and is exactly as wide as the text, at a fixed height of
// 10.
QRect CalendarGrid::monthLabelRect(const MonthLabel& label) const {
  const QFontMetrics metrics(monoFont(8));
  return QRect(kPadSide + kMonthLabelLeft + kMonthLabelStep * label.week, kPadTop,
               metrics.horizontalAdvance(QString::fromStdString(label.text)), 10);
}

QRect CalendarGrid::squareRect(int index) const {
  // Days run down each week column first: index 15 is week 2, row 1.
  const int week = index / 7, row = index % 7;
  return QRect(kPadSide + kWeekdayWidth + kWeekdayGap + week * kStep, kPadTop + kGridTop + row * kStep, kSquare,
               kSquare);
}

// Linear scan over every square; a point in a gap or the padding matches none.
const CalendarDay* CalendarGrid::dayAt(QPoint pos) const {
  for (std::size_t i = 0; i < calendar_.days.size(); ++i) {
    if (squareRect(static_cast<int>(i)).contains(pos)) return &calendar_.days[i];
  }
  return nullptr;
}

// A tooltip event is always consumed here, and the previous tip is hidden when the pointer moves
// onto a gap or a day without text.
bool CalendarGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const CalendarDay* day = dayAt(help->pos());
    const std::string text = day ? dayTooltip(*day) : std::string();
    if (text.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
    }
    return true;
  }
  return QWidget::event(event);
}

void CalendarGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont labelFont = monoFont(8);
  painter.setFont(labelFont);
  painter.setPen(palette::textDim);
  const QFontMetrics metrics(labelFont);

  for (const auto& label : monthLabels_) {
    // Drawn from the box's corner without clipping, so a glyph that overhangs its advance shows.
    painter.drawText(monthLabelRect(label), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(label.text));
  }

  // Monday, Wednesday and Friday by name, in the user's language; the other rows stay bare.
  const QLocale locale;
  for (const int row : {0, 2, 4}) {
    const QRect box(kPadSide, kPadTop + kGridTop + row * kStep, kWeekdayWidth, kSquare);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                     locale.dayName(row + 1, QLocale::ShortFormat));
  }

  for (std::size_t i = 0; i < calendar_.days.size(); ++i) {
    const CalendarDay& day = calendar_.days[i];
    const QRectF square = squareRect(static_cast<int>(i));
    // A negative level leaves the square unpainted, while a today ring is still drawn around it.
    if (day.level >= 0) fillRounded(painter, square, 2, levelColor(day.level));
    if (day.isToday) {
      // A 1.5 px ring whose inner edge lies 0.5 px inside the square.
      painter.save();
      painter.setPen(QPen(palette::text, 1.5));
      painter.setBrush(Qt::NoBrush);
      // The 1.5 px pen reaches 0.75 px either side of a path set 0.25 px outside the square, so
      // its inner edge is 0.5 px inside; the radius grows by the same 0.25.
      painter.drawRoundedRect(square.adjusted(-0.25, -0.25, 0.25, 0.25), 2.25, 2.25);
      painter.restore();
    }
  }

  const int legendTop = kPadTop + kGridTop + kGridHeight + kLegendGap;
  // The legend is laid out right to left, starting at the right padding.
  int x = width() - kPadSide;
  // Draws a word ending at x, then steps x past it and a 4 px gap.
  const auto text = [&](const QString& word) {
    const int w = metrics.horizontalAdvance(word);
    x -= w;
    painter.drawText(QRect(x, legendTop, w, kSquare), Qt::AlignCenter, word);
    x -= 4;
  };
  text(QStringLiteral("More"));
  // Brightest first, so level 4 sits beside "More" and level 0 beside "Less".
  for (int level = 4; level >= 0; --level) {
    x -= kSquare;
    fillRounded(painter, QRectF(x, legendTop, kSquare, kSquare), 2, levelColor(level));
    x -= 4;
  }
  text(QStringLiteral("Less"));
}

CollectionBar::CollectionBar(QWidget* parent) : QWidget(parent) {
  // A 10 px segment, 3 px of padding on each side and a 1 px border on each side: 18 px.
  setFixedHeight(10 + 2 * 3 + 2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CollectionBar::setCollection(const std::vector<RarityCollection>& collection, const GameState& state) {
  segments_.clear();
  for (const auto& rarity : collection) {
    const QColor lit(toQString(rarity.rarity->panelColor));
    for (const Crop* crop : rarity.crops) {
      // A crop counts as found once it has at least one harvest; the segments keep the order of
      // the rarities and of their crops.
      segments_.push_back(countOf(state.harvestsByCrop, crop->id) > 0 ? lit : palette::empty);
    }
  }
  update();
}

void CollectionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A half-pixel inset keeps the 1 px stroke inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(palette::tileBorder, 1));
  painter.setBrush(palette::tile);
  painter.drawRoundedRect(frame, 2, 2);
  if (segments_.empty()) return;
  const double count = static_cast<double>(segments_.size());
  // The width minus the 2 px of border and the 6 px of padding.
  const double inner = width() - 2 - 2 * 3;
  // Capped at 5 px. At a width of 200 with 40 crops: inner 192, so (192 − 39) / 40 ≈ 3.8 px; with
  // 10 crops the cap gives 5.
  const double segment = std::min(5.0, (inner - (count - 1)) / count);
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    fillRounded(painter, QRectF(4 + static_cast<double>(i) * (segment + 1), 4, segment, 10), 1, segments_[i]);
  }
}

// crop_ is a reference, so the Crop must outlive the tile.
CropTile::CropTile(const Crop& crop, QWidget* parent) : QWidget(parent), crop_(crop) {
  // A tile grows with the tallest tile of its row, so that a row stays even.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void CropTile::setCounts(std::int64_t harvests, std::int64_t golden) {
  // Identical counts keep the cached layouts and skip a relayout.
  if (harvests == harvests_ && golden == golden_) return;
  harvests_ = harvests;
  golden_ = golden;
  // New count texts change their widths, so every cached layout is dropped.
  layouts_.clear();
  // An empty string removes the tooltip from tiles not yet harvested.
  setToolTip(harvests_ > 0 ? QStringLiteral("%1: %2 harvests, %3 golden")
                                 .arg(QString::fromStdString(capitaliseWords(crop_.id)))
                                 .arg(harvests_)
                                 .arg(golden_)
                           : QString());
  // A new count can switch the tile between one and two lines, which changes its height for width.
  updateGeometry();
  update();
}

// Measured at the 50 px minimum width.
QSize CropTile::sizeHint() const { return QSize(kMinWidth, heightForWidth(kMinWidth)); }

int CropTile::heightForWidth(int width) const {
  // countLayout gets no height limit here, so whether two lines are used depends on width alone.
  return kCropTileHeight + (countLayout(width).twoLines ? kCountLine : 0);
}

// Keeps at most two sizes, usually the layout's (width, no limit) and the paint's (width, height);
// a third size evicts the oldest.
CropTile::CountLayout CropTile::countLayout(int width, int height) const {
  const QSize size(width, height);
  for (const auto& [at, layout] : layouts_) {
    if (at == size) return layout;
  }
  if (layouts_.size() == 2) layouts_.erase(layouts_.begin());
  return layouts_.emplace_back(size, measureCountLayout(width, height)).second;
}

CropTile::CountLayout CropTile::measureCountLayout(int width, int height) const {
  CountLayout layout;
  const bool golden = golden_ > 0;
  // Matches the border width that paintEvent strokes.
  const int border = golden ? 2 : 1;
  // Inside the border and the 2 px margins. A golden tile 50 px wide has 50 − 2 × (2 + 2) = 42 px;
  // the room never drops below 1.
  const int room = std::max(1, width - 2 * (border + kCountMargin));
  // The trailing space separates the count from the sparkle on a shared line.
  const QString count = countText() + (golden ? QStringLiteral(" ") : QString());
  const QString goldenCount = goldenText();
  const auto countWidth = [&](int px) { return QFontMetrics(monoFont(px, QFont::DemiBold)).horizontalAdvance(count); };
  const auto sparkleWidth = [&](int px) { return QFontMetrics(emojiFont(px)).horizontalAdvance(sparkle()); };
  const auto goldenWidth = [&](int px) { return QFontMetrics(uiFont(px)).horizontalAdvance(goldenCount); };
  const auto goldenLine = [&](int px) { return sparkleWidth(px) + goldenWidth(px); };

  // Two lines only for a golden tile whose single line at the starting sizes overflows, and only
  // when the height allows 54 + 16 = 70 px.
  layout.twoLines = golden && countWidth(layout.countPx) + 2 + goldenLine(layout.goldenPx) > room &&
                    height >= kCropTileHeight + kCountLine;

  // A line wider than the tile is drawn a pixel smaller at a time until it fits.
  if (layout.twoLines) {
    while (layout.countPx > kSmallestPx && countWidth(layout.countPx) > room) --layout.countPx;
    while (layout.goldenPx > kSmallestPx && goldenLine(layout.goldenPx) > room) --layout.goldenPx;
  } else {
    // Shrinks both sizes together, with the golden size floored at 6 px; the loop ends once the
    // count size reaches 6 px, even if the line is still too wide.
    while (layout.countPx > kSmallestPx &&
           countWidth(layout.countPx) + (golden ? 2 + goldenLine(layout.goldenPx) : 0) > room) {
      --layout.countPx;
      if (golden) layout.goldenPx = std::max(kSmallestPx, layout.goldenPx - 1);
    }
  }

  // The first count line starts at 32, below the icon.
  const int firstLine = 8 + 22 + 2;
  const int cw = countWidth(layout.countPx);
  const int sw = golden ? sparkleWidth(layout.goldenPx) : 0;
  const int gw = golden ? goldenWidth(layout.goldenPx) : 0;
  if (layout.twoLines) {
    // Centred in the full tile width: a 20 px count in a 50 px tile starts at 15.
    layout.count = QRect((width - cw) / 2, firstLine, cw, kCountLine);
    const int x = (width - sw - gw) / 2;
    layout.sparkle = QRect(x, firstLine + kCountLine, sw, kCountLine);
    layout.golden = QRect(x + sw, firstLine + kCountLine, gw, kCountLine);
  } else {
    // The count, a 2 px gap, the sparkle and the golden count, centred together.
    const int total = cw + (golden ? 2 + sw + gw : 0);
    const int x = (width - total) / 2;
    layout.count = QRect(x, firstLine, cw, kCountLine);
    if (golden) {
      layout.sparkle = QRect(x + cw + 2, firstLine, sw, kCountLine);
      layout.golden = QRect(x + cw + 2 + sw, firstLine, gw, kCountLine);
    }
  }
  return layout;
}

void CropTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool found = harvests_ > 0;
  const bool golden = golden_ > 0;
  // Tiles not yet found are drawn at 35 % opacity, border and "?" included.
  painter.setOpacity(found ? 1.0 : 0.35);

  const double borderWidth = golden ? 2 : 1;
  // Inset by half the border width, so the stroke stays inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
  painter.setPen(QPen(golden ? palette::gold : palette::tileBorder, borderWidth));
  QColor goldWash = palette::gold;
  // A faint gold fill: 0.08 × 255 rounds to an alpha of 20.
  goldWash.setAlpha(qRound(0.08 * 255));
  painter.setBrush(golden ? goldWash : palette::tile);
  painter.drawRoundedRect(frame, 3, 3);

  // The 22 px icon box lies 8 px from the top, matching the first-line offset used by
  // measureCountLayout.
  const QRect iconBox(0, 8, width(), 22);
  if (found) {
    painter.setFont(emojiFont(22));
    painter.setPen(palette::text);
    painter.drawText(iconBox, Qt::AlignCenter, toQString(crop_.emoji));
  } else {
    painter.setFont(uiFont(22));
    painter.setPen(palette::text);
    painter.drawText(iconBox, Qt::AlignCenter, QStringLiteral("?"));
  }

  // The paint passes the tile's real height, so a tile not yet grown to two-line height gets one
  // shrunk line instead.
  const CountLayout layout = countLayout(width(), height());
  // The boxes are as wide as the measured text, so glyphs that overhang their advance must not be
  // clipped.
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
  painter.setFont(monoFont(layout.countPx, QFont::DemiBold));
  painter.setPen(palette::text);
  painter.drawText(layout.count, flags, countText());
  if (golden) {
    painter.setFont(emojiFont(layout.goldenPx));
    painter.drawText(layout.sparkle, flags, sparkle());
    painter.setFont(uiFont(layout.goldenPx));
    // The sparkle keeps the text pen; only the golden number is drawn in gold.
    painter.setPen(palette::gold);
    painter.drawText(layout.golden, flags, goldenText());
  }
}

KeyListView::KeyListView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
}

void KeyListView::setEntries(std::vector<KeyListEntry> entries) {
  entries_ = std::move(entries);
  // The texts the rows show are worked out here, once, not at every paint.
  const QFontMetrics names(keyNameFont()), counts(keyCountFont());
  const QLocale locale;
  std::vector<QString> fullNames;
  fullNames.reserve(entries_.size());
  shownCounts_.clear();
  int widestName = 0, widestCount = 0;
  for (const KeyListEntry& entry : entries_) {
    fullNames.push_back(QString::fromStdString(entry.name));
    // Written with the locale's grouping, for example 1234567 as "1,234,567" in an English locale.
    shownCounts_.push_back(locale.toString(static_cast<qlonglong>(entry.count)));
    widestName = std::max(widestName, names.horizontalAdvance(fullNames.back()));
    widestCount = std::max(widestCount, counts.horizontalAdvance(shownCounts_.back()));
  }
  // The name column is between 44 and 120 px; the count column is at least 44 px with no upper
  // bound, so counts are never elided.
  nameColumn_ = std::clamp(widestName, kMinColumn, kMaxNameColumn);
  countColumn_ = std::max(kMinColumn, widestCount);
  shownNames_.clear();
  // Names wider than the column end in an ellipsis; tooltipAt gives the full name.
  for (const QString& name : fullNames) shownNames_.push_back(names.elidedText(name, Qt::ElideRight, nameColumn_));
  updateGeometry();
  // Fixes the height to the rows themselves: three rows take 3 × 22 + 2 × 2 = 70 px.
  setFixedHeight(sizeHint().height());
  update();
}

QString KeyListView::shownName(std::size_t row) const { return shownNames_.at(row); }

QString KeyListView::shownCount(std::size_t row) const { return shownCounts_.at(row); }

QString KeyListView::tooltipAt(QPoint pos) const {
  if (pos.y() < 0 || !rect().contains(pos)) return {};
  // Rows repeat every 24 px. y = 25 is row 1 at offset 1, inside the row; y = 23 is row 0 at
  // offset 23, in the gap, so it gets nothing.
  const auto row = static_cast<std::size_t>(pos.y() / (kKeyRowHeight + kKeyRowGap));
  if (row >= entries_.size() || pos.y() - static_cast<int>(row) * (kKeyRowHeight + kKeyRowGap) >= kKeyRowHeight) {
    return {};
  }
  // Uses the entry's full name, not the elided one.
  return QString::fromStdString(entries_[row].name) + QStringLiteral(": ") + shownCount(row);
}

bool KeyListView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltipAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

QSize KeyListView::sizeHint() const {
  const int rows = static_cast<int>(entries_.size());
  // With no rows the height is 0.
  return QSize(200, rows == 0 ? 0 : rows * kKeyRowHeight + (rows - 1) * kKeyRowGap);
}

void KeyListView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Each row's filled block count and lit colour come from its count together with this top count.
  const std::int64_t top = topCount(entries_);
  const int barLeft = nameColumn_ + kKeyItemGap;
  // What is left between the two columns and their two gaps, never negative.
  const int barWidth = std::max(0, width() - nameColumn_ - countColumn_ - 2 * kKeyItemGap);
  // The blocks share the bar width with 1 px gaps between them.
  const double block = std::max(0.0, (barWidth - (kKeyBarBlocks - 1)) / static_cast<double>(kKeyBarBlocks));
  const QFont nameFont = keyNameFont();
  const QFont countFont = keyCountFont();

  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int y = static_cast<int>(i) * (kKeyRowHeight + kKeyRowGap);
    // Rows outside the area being repainted are skipped.
    if (y > event->rect().bottom() || y + kKeyRowHeight < event->rect().top()) continue;
    const KeyListEntry& entry = entries_[i];
    painter.setFont(nameFont);
    painter.setPen(palette::text);
    painter.drawText(QRect(0, y, nameColumn_, kKeyRowHeight), Qt::AlignRight | Qt::AlignVCenter, shownName(i));

    const int filled = filledBlocks(entry.count, top);
    const QColor lit = keyBarColor(entry.count, top);
    for (int b = 0; b < kKeyBarBlocks; ++b) {
      // The 8 px high blocks are centred in the 22 px row, 7 px down.
      fillRounded(painter, QRectF(barLeft + b * (block + 1), y + (kKeyRowHeight - 8) / 2.0, block, 8), 1,
                  b < filled ? lit : palette::empty);
    }

    painter.setFont(countFont);
    painter.setPen(palette::textDim);
    // The count is right-aligned against the widget's right edge.
    painter.drawText(QRect(width() - countColumn_, y, countColumn_, kKeyRowHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, shownCount(i));
  }
}

}  // namespace growdeck::stats
