#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/stats_model.h"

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
inline const QColor gold{"#FFD700"};
}  // namespace palette

// A font of `px` logical pixels; letter spacing in em as the panel's design gives it.
QFont uiFont(int px, int weight = QFont::Normal, double letterSpacingEm = 0);
QFont monoFont(int px, int weight = QFont::Normal);
QFont emojiFont(int px);

QColor levelColor(int level);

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

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* event) override;

 private:
  ActivityCalendar calendar_;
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
class CropTile : public QWidget {
  Q_OBJECT

 public:
  CropTile(const Crop& crop, QWidget* parent = nullptr);
  void setCounts(std::int64_t harvests, std::int64_t golden);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const Crop& crop_;
  std::int64_t harvests_ = 0;
  std::int64_t golden_ = 0;
};

// A row per counted key: name, 20-block bar, count.
class KeyListView : public QWidget {
  Q_OBJECT

 public:
  explicit KeyListView(QWidget* parent = nullptr);
  void setEntries(std::vector<KeyListEntry> entries);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<KeyListEntry> entries_;
};

}  // namespace growdeck::stats
