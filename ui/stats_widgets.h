#pragma once

#include <limits>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "ui/stats_model.h"
#include "view/canvas_text.h"

// The painted pieces of the Farm Stats panel: the calendar grid, the collection bar, a crop
// tile and the key list. Each draws from values handed to it and holds nothing else.
namespace growdeck::stats {

namespace palette {
inline const QColor bg{"#1e1a16"};
inline const QColor tile{"#2a2420"};
inline const QColor tileBorder{"#3a332b"};
inline const QColor text{"#d4c8b8"};
inline const QColor textDim{"#7a6e5e"};
inline const QColor border{"#3a332b"};
inline const QColor empty{"#282220"};
inline const QColor gold{toQString(kGoldColor)};
}  // namespace palette

QColor levelColor(int level);

// Where each character of `text` goes with tabular digits: every digit in a cell as wide as
// the font's widest digit, whatever the font's own digit widths; other characters take their
// own advance. Returns the left edge of each character's cell and, last, the total width.
std::vector<qreal> tabularPositions(const QString& text, const QFont& font);

// A number label (the totals) drawn with tabular digits, centred, and drawn smaller when the
// whole number would not fit its width, so that no digit is ever cut.
class TabularNumberLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  // The font the number is drawn in at the label's current width.
  QFont fittedFont() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The fitted font and the digits' places, kept until the text, the width or the font change.
  struct Fit {
    QString text;
    int width = -1;
    QFont font;
    QFont fitted;
    std::vector<qreal> positions;
  };
  const Fit& fit() const;
  mutable Fit fit_;
};

// The day squares with weekday names and month labels, plus the Less/More legend.
class CalendarGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CalendarGrid(QWidget* parent = nullptr);
  void setCalendar(ActivityCalendar calendar);
  const ActivityCalendar& calendar() const { return calendar_; }
  // The day under a point of the widget, or nullptr.
  const CalendarDay* dayAt(QPoint pos) const;
  QRect squareRect(int index) const;
  // The month labels as drawn, spread so that none overlaps the one before, and their boxes.
  const std::vector<MonthLabel>& shownMonthLabels() const { return monthLabels_; }
  QRect monthLabelRect(const MonthLabel& label) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* event) override;

 private:
  ActivityCalendar calendar_;
  std::vector<MonthLabel> monthLabels_;
};

// One segment per catalogue crop, rarest first, lit in its rarity's colour once found.
class CollectionBar : public QWidget {
  Q_OBJECT

 public:
  explicit CollectionBar(QWidget* parent = nullptr);
  void setCollection(const std::vector<RarityCollection>& collection, const GameState& state);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<QColor> segments_;
};

// One crop: its emoji and harvest count when found, "?" otherwise; golden crops framed in gold.
// The count and the golden count share a line when both fit the tile's width; otherwise the
// golden count takes a line of its own (the tile asks for the height), and a line wider than
// the tile is drawn smaller, never cut. The exact figures are in the tooltip.
class CropTile : public QWidget {
  Q_OBJECT

 public:
  CropTile(const Crop& crop, QWidget* parent = nullptr);
  void setCounts(std::int64_t harvests, std::int64_t golden);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  static constexpr int kMinWidth = 50;

  // Where the count texts go in a tile `width` wide; widths are what the texts take.
  struct CountLayout {
    bool twoLines = false;
    int countPx = 13;   // pixel size of the harvest count
    int goldenPx = 14;  // pixel size of the sparkle and the golden count
    QRect count, sparkle, golden;
  };
  // Two lines only when one does not fit and `height` has room for them.
  CountLayout countLayout(int width, int height = std::numeric_limits<int>::max()) const;
  QString countText() const { return QString::number(harvests_); }
  QString goldenText() const { return QString::number(golden_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CountLayout measureCountLayout(int width, int height) const;

  const Crop& crop_;
  std::int64_t harvests_ = 0;
  std::int64_t golden_ = 0;
  // The latest layouts asked for, kept until the counts change: the layout asks at each width
  // with no height limit and the paint at the tile's size, again and again.
  mutable std::vector<std::pair<QSize, CountLayout>> layouts_;
};

// A row per counted key: name, 20-block bar, count. The name and count columns are as wide
// as their widest text (at least 44 px); a name too long for the row's share is elided and
// shown whole in the row's tooltip, a count is never shortened.
class KeyListView : public QWidget {
  Q_OBJECT

 public:
  explicit KeyListView(QWidget* parent = nullptr);
  void setEntries(std::vector<KeyListEntry> entries);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  int nameColumnWidth() const { return nameColumn_; }
  int countColumnWidth() const { return countColumn_; }
  // The texts of one row as drawn.
  QString shownName(std::size_t row) const;
  QString shownCount(std::size_t row) const;
  // "Space: 1,234,567" for the row under a point, or nothing.
  QString tooltipAt(QPoint pos) const;

  static constexpr int kMinColumn = 44;
  static constexpr int kMaxNameColumn = 120;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* event) override;

 private:
  std::vector<KeyListEntry> entries_;
  std::vector<QString> shownNames_;   // per row: the name, shortened to its column
  std::vector<QString> shownCounts_;  // per row: the count as the locale writes it
  int nameColumn_ = kMinColumn;
  int countColumn_ = kMinColumn;
};

}  // namespace growdeck::stats
