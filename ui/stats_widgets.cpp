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
constexpr int kSquare = 10, kSquareGap = 2, kStep = kSquare + kSquareGap;
constexpr int kWeekdayWidth = 20, kWeekdayGap = 4;
constexpr int kGridTop = 14;  // below the month labels, which take no height of their own
constexpr int kMonthLabelLeft = 28, kMonthLabelStep = 13;
constexpr int kGridHeight = 7 * kSquare + 6 * kSquareGap;
constexpr int kLegendGap = 6;

constexpr int kKeyRowHeight = 22, kKeyRowGap = 2, kKeyColumn = 44, kKeyItemGap = 8;
constexpr int kCropTileHeight = 8 + 22 + 2 + 16 + 6;

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, colour);
}

}  // namespace

QFont uiFont(int px, int weight, double letterSpacingEm) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(px);
  font.setWeight(static_cast<QFont::Weight>(weight));
  if (letterSpacingEm != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacingEm * px);
  return font;
}

QFont monoFont(int px, int weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(px);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

QFont emojiFont(int px) {
  QFont font(QStringLiteral("Noto Color Emoji"));
  font.setPixelSize(px);
  return font;
}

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

CalendarGrid::CalendarGrid(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMouseTracking(true);
}

void CalendarGrid::setCalendar(ActivityCalendar calendar) {
  calendar_ = std::move(calendar);
  const QFontMetrics labels(monoFont(8));
  int right = kWeekdayWidth + kWeekdayGap + calendar_.weeks * kStep - kSquareGap;
  for (const auto& label : calendar_.monthLabels) {
    right = std::max(right, kMonthLabelLeft + kMonthLabelStep * label.week +
                                labels.horizontalAdvance(QString::fromStdString(label.text)));
  }
  const int legend = 2 * labels.horizontalAdvance(QStringLiteral("Less")) + 5 * kSquare + 6 * 4;
  setMinimumSize(std::max(right, legend) + 2 * kPadSide,
                 kPadTop + kGridTop + kGridHeight + kLegendGap + kSquare + kPadBottom);
  update();
}

QRect CalendarGrid::squareRect(int index) const {
  const int week = index / 7, row = index % 7;
  return QRect(kPadSide + kWeekdayWidth + kWeekdayGap + week * kStep, kPadTop + kGridTop + row * kStep, kSquare,
               kSquare);
}

const CalendarDay* CalendarGrid::dayAt(QPoint pos) const {
  for (std::size_t i = 0; i < calendar_.days.size(); ++i) {
    if (squareRect(static_cast<int>(i)).contains(pos)) return &calendar_.days[i];
  }
  return nullptr;
}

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

  for (const auto& label : calendar_.monthLabels) {
    const QRect box(kPadSide + kMonthLabelLeft + kMonthLabelStep * label.week, kPadTop,
                    metrics.horizontalAdvance(QString::fromStdString(label.text)) + 2, 10);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(label.text));
  }

  static const char* const kWeekdays[7] = {"Mon", "", "Wed", "", "Fri", "", ""};
  for (int row = 0; row < 7; ++row) {
    const QRect box(kPadSide, kPadTop + kGridTop + row * kStep, kWeekdayWidth, kSquare);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(kWeekdays[row]));
  }

  for (std::size_t i = 0; i < calendar_.days.size(); ++i) {
    const CalendarDay& day = calendar_.days[i];
    const QRectF square = squareRect(static_cast<int>(i));
    if (day.level >= 0) fillRounded(painter, square, 2, levelColor(day.level));
    if (day.isToday) {
      // A 1.5 px ring whose inner edge lies 0.5 px inside the square.
      painter.save();
      painter.setPen(QPen(palette::text, 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(square.adjusted(-0.25, -0.25, 0.25, 0.25), 2.25, 2.25);
      painter.restore();
    }
  }

  const int legendTop = kPadTop + kGridTop + kGridHeight + kLegendGap;
  int x = width() - kPadSide;
  const auto text = [&](const QString& word) {
    const int w = metrics.horizontalAdvance(word);
    x -= w;
    painter.drawText(QRect(x, legendTop, w, kSquare), Qt::AlignCenter, word);
    x -= 4;
  };
  text(QStringLiteral("More"));
  for (int level = 4; level >= 0; --level) {
    x -= kSquare;
    fillRounded(painter, QRectF(x, legendTop, kSquare, kSquare), 2, levelColor(level));
    x -= 4;
  }
  text(QStringLiteral("Less"));
}

CollectionBar::CollectionBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(10 + 2 * 3 + 2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CollectionBar::setCollection(const std::vector<RarityCollection>& collection, const GameState& state) {
  segments_.clear();
  for (const auto& rarity : collection) {
    const QColor lit(toQString(rarity.rarity->panelColor));
    for (const Crop* crop : rarity.crops) {
      segments_.push_back(countOf(state.harvestsByCrop, crop->id) > 0 ? lit : palette::empty);
    }
  }
  update();
}

void CollectionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(palette::tileBorder, 1));
  painter.setBrush(palette::tile);
  painter.drawRoundedRect(frame, 2, 2);
  if (segments_.empty()) return;
  const double count = static_cast<double>(segments_.size());
  const double inner = width() - 2 - 2 * 3;
  const double segment = std::min(5.0, (inner - (count - 1)) / count);
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    fillRounded(painter, QRectF(4 + static_cast<double>(i) * (segment + 1), 4, segment, 10), 1, segments_[i]);
  }
}

CropTile::CropTile(const Crop& crop, QWidget* parent) : QWidget(parent), crop_(crop) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CropTile::setCounts(std::int64_t harvests, std::int64_t golden) {
  if (harvests == harvests_ && golden == golden_) return;
  harvests_ = harvests;
  golden_ = golden;
  update();
}

QSize CropTile::sizeHint() const { return QSize(50, kCropTileHeight); }

void CropTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool found = harvests_ > 0;
  const bool golden = golden_ > 0;
  painter.setOpacity(found ? 1.0 : 0.35);

  const double borderWidth = golden ? 2 : 1;
  const QRectF frame = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
  painter.setPen(QPen(golden ? palette::gold : palette::tileBorder, borderWidth));
  painter.setBrush(golden ? QColor(255, 215, 0, qRound(0.08 * 255)) : palette::tile);
  painter.drawRoundedRect(frame, 3, 3);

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

  const QFont countFont = monoFont(13, QFont::DemiBold);
  const QString count = QString::number(harvests_) + (golden ? QStringLiteral(" ") : QString());
  const QFontMetrics countMetrics(countFont);
  const int countWidth = countMetrics.horizontalAdvance(count);
  const QFont sparkleFont = emojiFont(14);
  const QFont goldenFont = uiFont(14);
  const QString sparkle = QString::fromUtf8("\u2728");
  const QString goldenCount = QString::number(golden_);
  int goldenWidth = 0;
  if (golden) {
    goldenWidth = 2 + QFontMetrics(sparkleFont).horizontalAdvance(sparkle) +
                  QFontMetrics(goldenFont).horizontalAdvance(goldenCount);
  }
  int x = (width() - countWidth - goldenWidth) / 2;
  const QRect countRow(0, 8 + 22 + 2, width(), 16);
  painter.setFont(countFont);
  painter.setPen(palette::text);
  painter.drawText(QRect(x, countRow.y(), countWidth, countRow.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
  if (golden) {
    x += countWidth + 2;
    painter.setFont(sparkleFont);
    const int sparkleWidth = QFontMetrics(sparkleFont).horizontalAdvance(sparkle);
    painter.drawText(QRect(x, countRow.y(), sparkleWidth, countRow.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     sparkle);
    x += sparkleWidth;
    painter.setFont(goldenFont);
    painter.setPen(palette::gold);
    painter.drawText(QRect(x, countRow.y(), width() - x, countRow.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     goldenCount);
  }
}

KeyListView::KeyListView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KeyListView::setEntries(std::vector<KeyListEntry> entries) {
  entries_ = std::move(entries);
  updateGeometry();
  setFixedHeight(sizeHint().height());
  update();
}

QSize KeyListView::sizeHint() const {
  const int rows = static_cast<int>(entries_.size());
  return QSize(200, rows == 0 ? 0 : rows * kKeyRowHeight + (rows - 1) * kKeyRowGap);
}

void KeyListView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont nameFont = monoFont(11, QFont::DemiBold);
  const QFont countFont = monoFont(10);
  const std::int64_t top = topCount(entries_);
  const QLocale locale;
  const int barLeft = kKeyColumn + kKeyItemGap;
  const int barWidth = std::max(0, width() - 2 * (kKeyColumn + kKeyItemGap));
  const double block = (barWidth - (kKeyBarBlocks - 1)) / static_cast<double>(kKeyBarBlocks);

  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int y = static_cast<int>(i) * (kKeyRowHeight + kKeyRowGap);
    if (y > event->rect().bottom() || y + kKeyRowHeight < event->rect().top()) continue;
    const KeyListEntry& entry = entries_[i];
    painter.setFont(nameFont);
    painter.setPen(palette::text);
    painter.drawText(QRect(0, y, kKeyColumn, kKeyRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(entry.name));

    const int filled = filledBlocks(entry.count, top);
    const QColor lit = keyBarColor(entry.count, top);
    for (int b = 0; b < kKeyBarBlocks; ++b) {
      fillRounded(painter, QRectF(barLeft + b * (block + 1), y + (kKeyRowHeight - 8) / 2.0, block, 8), 1,
                  b < filled ? lit : palette::empty);
    }

    painter.setFont(countFont);
    painter.setPen(palette::textDim);
    painter.drawText(QRect(width() - kKeyColumn, y, kKeyColumn, kKeyRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     locale.toString(static_cast<qlonglong>(entry.count)));
  }
}

}  // namespace growdeck::stats
