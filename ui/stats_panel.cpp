/*
 * Builds the Farm Stats overlay: a translucent dark backdrop over the whole window, with a framed
 * panel centred on it that holds a header and a scrolling body of six sections. The constructor
 * creates every widget once and keeps pointers to the ones that change, then fills them from an
 * empty GameState. Each later setGameState rewrites every figure through the stats_model functions
 * and then re-places the panel. placePanel sizes the panel from its content's natural height,
 * capped by shares of the window, and runs again on every resize. The backdrop's mouse handlers
 * tell a click, which calls onClose, from a drag, which hands the pointer to the window move.
 */
#include "ui/stats_panel.h"

#include <algorithm>

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "farm/crop_catalogue.h"
#include "shell/window_operations.h"
#include "ui/panel_parts.h"
#include "ui/stats_model.h"
#include "ui/stats_widgets.h"

namespace growdeck {

namespace {

using namespace stats;

// Shares of the overlay's size the panel may take: in a window 500 px wide the panel is at most
// int(500 * 0.96) = 480 px wide instead of its natural 624.
constexpr double kMaxHeightShare = 0.9;
constexpr double kMaxWidthShare = 0.96;
constexpr int kSectionSide = 16;
// createCrops derives its grid's column count from these: the tile's smallest width and the gap
// between tiles.
constexpr int kCropTileMinWidth = 50, kCropTileGap = 4;

// HexArgb gives "#AARRGGBB", which style sheets accept, so a palette colour keeps its alpha.
QString css(const QColor& colour) { return colour.name(QColor::HexArgb); }

// The default Today source: the local calendar date as QDate reports it, turned into a chrono
// date.
std::chrono::year_month_day currentLocalDate() {
  const QDate date = QDate::currentDate();
  return std::chrono::year_month_day{std::chrono::year(date.year()),
                                     std::chrono::month(static_cast<unsigned>(date.month())),
                                     std::chrono::day(static_cast<unsigned>(date.day()))};
}

// Any label of the panel: its font, and its colour on no background of its own.
template <typename Label>
Label* styleLabel(Label* label, const QFont& font, const QColor& colour) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(css(colour)));
  label->setFont(font);
  return label;
}

// The object name ties the tile to the "#statsTile" rule in the panel's style sheet, and
// WA_StyledBackground has that rule's background and border painted.
QFrame* makeTile(QWidget* parent = nullptr) {
  auto* tile = new QFrame(parent);
  tile->setObjectName(QStringLiteral("statsTile"));
  tile->setAttribute(Qt::WA_StyledBackground);
  return tile;
}

// A body section: padding 10 above and below, 16 at the sides, an optional upper-case title
// 8 px above the content.
QVBoxLayout* makeSection(QWidget* section, QLabel** titleOut, const QString& title) {
  // With a null titleOut no title or spacing is added. Callers that pass an empty title fill the
  // label's text later, in setGameState.
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(kSectionSide, 10, kSectionSide, 10);
  layout->setSpacing(0);
  if (titleOut) {
    *titleOut = makeLabel(title.toUpper(), uiFont(10, QFont::DemiBold, 0.1), palette::textDim);
    layout->addWidget(*titleOut);
    layout->addSpacing(8);
  }
  return layout;
}

}  // namespace

// An empty Today falls back to currentLocalDate, so today_ is always callable when setGameState
// uses it.
StatsPanel::StatsPanel(WindowOperations& window, std::function<void()> onClose, QWidget* parent, Today today)
    : QWidget(parent),
      window_(window),
      onClose_(std::move(onClose)),
      today_(today ? std::move(today) : currentLocalDate) {
  // The overlay paints its own translucent backdrop in paintEvent, so the window beneath shows
  // through it.
  setAttribute(Qt::WA_NoSystemBackground);

  auto* frame = new ClickKeepingFrame(this);
  panel_ = frame;
  frame->setObjectName(QStringLiteral("statsPanel"));
  frame->setAttribute(Qt::WA_StyledBackground);
  // QString::arg fills the lowest-numbered placeholder left each time. So %1 is bg and %2 is
  // kBorder, then the multi-argument call fills %3 to %7 with border, tile, tileBorder, textDim
  // and text in that order.
  frame->setStyleSheet(
      QStringLiteral("#statsPanel { background: %1; border: %2px solid %3; border-radius: 4px; }"
                     "#statsTile { background: %4; border: 1px solid %5; border-radius: 3px; }"
                     "#statsHeader { background: %4; border: none; border-bottom: 2px solid %3; }"
                     "#statsClose { background: transparent; border: 1px solid %5; color: %6; font-size: 16px;"
                     " padding: 2px 8px; border-radius: 2px; }"
                     "#statsExport { background: transparent; border: 1px solid %5; color: %6; font-size: 11px;"
                     " padding: 4px 8px; border-radius: 2px; }"
                     "#statsExport:hover { color: %7; }"
                     "#calendarBox { background: %4; border: 1px solid %5; border-radius: 3px; }"
                     "QScrollArea, #statsBodyContent, #calendarViewport { background: transparent; border: none; }"
                     "QScrollBar:vertical { background: %1; width: 8px; margin: 0; }"
                     "QScrollBar:horizontal { background: %4; height: 8px; margin: 0; }"
                     "QScrollBar::handle { background: %5; border-radius: 3px; min-height: 20px; min-width: 20px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                     "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
          .arg(css(palette::bg))
          .arg(kBorder)
          .arg(css(palette::border), css(palette::tile), css(palette::tileBorder), css(palette::textDim),
               css(palette::text)));

  // Margins of kBorder keep the header and body inside the border the style sheet draws, which is
  // kBorder px wide.
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  layout->setSpacing(0);
  layout->addWidget(createHeader());
  layout->addWidget(createBody(), 1);

  // Puts zeros and empty lists in every label and sizes the panel once. It dereferences the
  // pointers set by createHeader and createBody, so it must come after them.
  setGameState(GameState{});

  // Escape closes the panel wherever the focus is in the window.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // With window context the shortcut fires while focus is anywhere in this window, not only inside
  // the panel.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (onClose_) onClose_();
  });
}

StatsPanel::~StatsPanel() = default;

// Builds the title row. The Export button stays hidden until setOnExport supplies a handler, and
// both buttons check their callback before calling it.
QWidget* StatsPanel::createHeader() {
  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("statsHeader"));
  header->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(header);
  // The 2 px rule along the bottom sits inside the header's own box.
  row->setContentsMargins(16, 12, 16, 10 + 2);
  auto* title = makeLabel(QStringLiteral("Farm Stats"), uiFont(16, QFont::Bold, -0.01), palette::text);
  row->addWidget(title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  auto* exportButton = new QPushButton(QString::fromUtf8("Export\u2026"));
  exportButton->setObjectName(QStringLiteral("statsExport"));
  exportButton->setCursor(Qt::PointingHandCursor);
  exportButton->setFocusPolicy(Qt::NoFocus);
  exportButton->hide();
  QObject::connect(exportButton, &QPushButton::clicked, this, [this] {
    if (onExport_) onExport_();
  });
  exportButton_ = exportButton;
  row->addWidget(exportButton, 0, Qt::AlignVCenter);
  row->addSpacing(8);
  auto* close = new QPushButton(QString::fromUtf8("\u00D7"));
  close->setObjectName(QStringLiteral("statsClose"));
  close->setCursor(Qt::PointingHandCursor);
  close->setFocusPolicy(Qt::NoFocus);
  QObject::connect(close, &QPushButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  row->addWidget(close, 0, Qt::AlignVCenter);
  return header;
}

// An empty function hides the button again. exportButton_ exists from the constructor on, so this
// may be called at any time after construction.
void StatsPanel::setOnExport(std::function<void()> onExport) {
  onExport_ = std::move(onExport);
  exportButton_->setVisible(static_cast<bool>(onExport_));
}

// The sections are stacked in the order they appear, top to bottom, under one scrolled content
// widget.
QWidget* StatsPanel::createBody() {
  body_ = new QScrollArea;
  body_->setObjectName(QStringLiteral("statsBody"));
  body_->setFrameShape(QFrame::NoFrame);
  // In a window narrower than the panel its body scrolls sideways too.
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A resizable widget stretches the content to the viewport's width. Together with
  // SetMinimumSize, the content cannot shrink below its minimum, so a narrow viewport gets a
  // horizontal scroll bar instead of squeezed sections.
  body_->setWidgetResizable(true);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("statsBodyContent"));
  bodyLayout_ = new QVBoxLayout(content);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(0);
  // Keeps the scrolled content at least as tall as its sections whenever they change.
  bodyLayout_->setSizeConstraint(QLayout::SetMinimumSize);
  bodyLayout_->addWidget(createTotals());
  bodyLayout_->addWidget(createActivity());
  bodyLayout_->addWidget(createCollection());
  bodyLayout_->addWidget(createHighlights());
  bodyLayout_->addWidget(createCrops());
  bodyLayout_->addWidget(createKeys());
  // The stretch keeps the sections at the top when the viewport is taller than they are.
  bodyLayout_->addStretch(1);
  body_->setWidget(content);
  return body_;
}

// Four equally stretched tiles in one row. Each addTile call returns the tile's number label,
// which setGameState rewrites.
QWidget* StatsPanel::createTotals() {
  auto* section = new QWidget;
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(kSectionSide, 12, kSectionSide, 4);
  grid->setHorizontalSpacing(6);
  const auto addTile = [&](int column, const QString& caption, const QColor& numberColour) {
    auto* tile = makeTile();
    auto* stack = new QVBoxLayout(tile);
    stack->setContentsMargins(4, 10, 4, 10);
    stack->setSpacing(4);
    auto* number = styleLabel(new TabularNumberLabel(QStringLiteral("0")), uiFont(22, QFont::Bold), numberColour);
    number->setAlignment(Qt::AlignCenter);
    // The number is drawn to fit the tile; its own width must not widen the grid's columns.
    number->setMinimumWidth(1);
    number->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // 22 * 1.1 = 24.2, so the number row is a fixed 24 px high whatever the text.
    number->setFixedHeight(qRound(22 * 1.1));
    auto* label = makeLabel(caption.toUpper(), uiFont(9, QFont::DemiBold, 0.08), palette::textDim);
    label->setAlignment(Qt::AlignCenter);
    stack->addWidget(number);
    stack->addWidget(label);
    grid->addWidget(tile, 0, column);
    grid->setColumnStretch(column, 1);
    return number;
  };
  keystrokes_ = addTile(0, QStringLiteral("Keystrokes"), palette::text);
  harvested_ = addTile(1, QStringLiteral("Harvested"), palette::text);
  pests_ = addTile(2, QStringLiteral("Pests Squashed"), QColor("#4ADE80"));
  golden_ = addTile(3, QStringLiteral("Golden"), palette::gold);
  return section;
}

// The calendar sits in its own scroll area with vertical scrolling off. setGameState fixes the
// box's height to the calendar's, so only a long calendar scrolls, and only sideways.
QWidget* StatsPanel::createActivity() {
  auto* section = new QWidget;
  QLabel* title = nullptr;
  auto* layout = makeSection(section, &title, QStringLiteral("Activity"));
  calendarBox_ = new QScrollArea;
  calendarBox_->setObjectName(QStringLiteral("calendarBox"));
  calendarBox_->setAttribute(Qt::WA_StyledBackground);
  calendarBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  calendarBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  calendarBox_->setWidgetResizable(true);
  calendarBox_->viewport()->setObjectName(QStringLiteral("calendarViewport"));
  calendar_ = new CalendarGrid;
  calendarBox_->setWidget(calendar_);
  // The scroll area fills its widget by default; the box's own tile colour must show through.
  calendar_->setAutoFillBackground(false);
  layout->addWidget(calendarBox_);
  return section;
}

// The title starts empty and setGameState writes the found/total counts. One count label per
// rarity is kept in rarities() order; setGameState fills them by index from collectionByRarity and
// stops at the shorter list.
QWidget* StatsPanel::createCollection() {
  auto* section = new QWidget;
  auto* layout = makeSection(section, &collectionTitle_, QString());
  collectionBar_ = new CollectionBar;
  layout->addWidget(collectionBar_);
  layout->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  bool first = true;
  for (const Rarity& rarity : rarities()) {
    if (!first) row->addSpacing(12);
    first = false;
    row->addWidget(
        makeLabel(toQString(rarity.displayName), uiFont(10, QFont::Bold), QColor(toQString(rarity.panelColor))));
    row->addSpacing(4);
    auto* found = makeLabel(QString(), monoFont(10), palette::textDim);
    rarityFound_.push_back(found);
    row->addWidget(found);
  }
  row->addStretch(1);
  layout->addLayout(row);
  return section;
}

// Two tiles side by side. The whole section is hidden until a rarest find exists.
QWidget* StatsPanel::createHighlights() {
  highlights_ = new QWidget;
  auto* layout = makeSection(highlights_, nullptr, QString());
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  const auto addTile = [&](QLabel*& emoji, QLabel*& caption, QLabel*& name, const QString& captionText) {
    auto* tile = makeTile();
    auto* inner = new QHBoxLayout(tile);
    inner->setContentsMargins(10, 8, 10, 8);
    inner->setSpacing(8);
    emoji = makeLabel(QString(), emojiFont(26), palette::text);
    // The colour emoji font reports glyph widths far beyond the drawn size, so the label
    // would claim the whole row; it gets the box of one emoji instead.
    emoji->setFixedSize(32, 30);
    emoji->setAlignment(Qt::AlignCenter);
    inner->addWidget(emoji, 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    caption = makeLabel(captionText.toUpper(), uiFont(9, QFont::Bold, 0.06), palette::textDim);
    name = makeLabel(QString(), uiFont(12, QFont::DemiBold), palette::text);
    text->addWidget(caption);
    text->addWidget(name);
    inner->addLayout(text, 1);
    row->addWidget(tile, 1);
  };
  // The "Most Harvested" caption is never restyled, so it stays a local. The rarest caption is
  // kept because setGameState recolours it.
  QLabel* mostCaption = nullptr;
  addTile(rarestEmoji_, rarestCaption_, rarestName_, QStringLiteral("Rarest Find"));
  addTile(mostEmoji_, mostCaption, mostName_, QStringLiteral("Most Harvested"));
  layout->addLayout(row);
  return highlights_;
}

// The columns come from the panel's inner width: available = 620 - 32 = 588 and columns = (588 +
// 4) / (50 + 4) = 10. A rarity's 14th crop (index 13) therefore lands in row 1, column 3.
QWidget* StatsPanel::createCrops() {
  auto* section = new QWidget;
  QLabel* title = nullptr;
  auto* layout = makeSection(section, &title, QStringLiteral("Crops"));
  const int available = kContentWidth - 2 * kSectionSide;
  const int columns = std::max(1, (available + kCropTileGap) / (kCropTileMinWidth + kCropTileGap));
  // cropTiles_ is indexed like the catalogue. Each rarity's pass fills the slots of the crops that
  // carry that rarity's id.
  cropTiles_.assign(cropCatalogue().size(), nullptr);
  for (const Rarity& rarity : rarities()) {
    layout->addWidget(makeLabel(toQString(rarity.displayName).toUpper(), uiFont(9, QFont::Bold, 0.1),
                                QColor(toQString(rarity.panelColor))));
    layout->addSpacing(4);
    auto* grid = new QGridLayout;
    grid->setSpacing(kCropTileGap);
    int index = 0;
    for (std::size_t i = 0; i < cropCatalogue().size(); ++i) {
      const Crop& crop = cropCatalogue()[i];
      if (crop.rarity != rarity.id) continue;
      auto* tile = new CropTile(crop);
      cropTiles_[i] = tile;
      grid->addWidget(tile, index / columns, index % columns);
      ++index;
    }
    // Equal stretch lets the tiles share any width beyond their minimum, so each rarity's grid
    // spans the row.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    layout->addLayout(grid);
    layout->addSpacing(10);
  }
  return section;
}

// The empty-state label and the key list are both added; setGameState shows exactly one of them.
QWidget* StatsPanel::createKeys() {
  auto* section = new QWidget;
  auto* layout = makeSection(section, &keysTitle_, QString());
  keysEmpty_ = makeLabel(QStringLiteral("Start typing to see stats"), uiFont(12), palette::textDim);
  keysEmpty_->setAlignment(Qt::AlignCenter);
  keysEmpty_->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(keysEmpty_);
  keyList_ = new KeyListView;
  layout->addWidget(keyList_);
  return section;
}

void StatsPanel::setGameState(const GameState& state) {
  // The default locale groups digits, so 12345 reads "12,345" in an English locale. The Golden
  // tile uses QString::number and is never grouped.
  const QLocale locale;
  const std::int64_t keystrokes = totalKeystrokes(state);
  keystrokes_->setText(locale.toString(static_cast<qlonglong>(keystrokes)));
  harvested_->setText(locale.toString(static_cast<qlonglong>(state.totalHarvested)));
  pests_->setText(locale.toString(static_cast<qlonglong>(state.totalPestsRemoved)));
  golden_->setText(QString::number(goldenTotal(state)));

  calendar_->setCalendar(activityCalendar(state.dailyStats, today_()));
  // The box's inner width is the section's 588 px less 2 for the box's 1 px border on each side.
  // When the calendar is wider, a horizontal bar will appear, and its height is added so it
  // doesn't cover the bottom row of cells.
  const bool calendarScrolls = calendar_->minimumWidth() > kContentWidth - 2 * kSectionSide - 2;
  calendarBox_->setFixedHeight(calendar_->minimumHeight() + 2 +
                               (calendarScrolls ? calendarBox_->horizontalScrollBar()->sizeHint().height() : 0));

  const auto collection = collectionByRarity(state);
  // Reads, for example, "COLLECTION — 7/30": crops discovered against the catalogue's size.
  collectionTitle_->setText(QString::fromUtf8("COLLECTION \u2014 %1/%2")
                                .arg(discoveredCount(state))
                                .arg(static_cast<int>(cropCatalogue().size())));
  collectionBar_->setCollection(collection, state);
  for (std::size_t i = 0; i < collection.size() && i < rarityFound_.size(); ++i) {
    rarityFound_[i]->setText(QStringLiteral("%1/%2").arg(collection[i].found).arg(collection[i].total));
  }

  const auto rarest = rarestFind(state);
  const auto most = mostHarvested(state);
  // The labels are rewritten only when both highlights exist; otherwise they keep their previous
  // text.
  highlights_->setVisible(rarest.has_value());
  if (rarest && most) {
    rarestEmoji_->setText(toQString(rarest->crop->emoji));
    rarestCaption_->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                      .arg(toQString(rarityById(rarest->crop->rarity)->panelColor)));
    rarestName_->setText(QString::fromStdString(rarestFindName(*rarest)));
    mostEmoji_->setText(toQString(most->crop->emoji));
    mostName_->setText(QString::fromStdString(mostHarvestedName(*most)));
  }

  // The tiles line up with the catalogue by index, so each gets its own crop's harvest and golden
  // counts.
  for (std::size_t i = 0; i < cropTiles_.size(); ++i) {
    const Crop& crop = cropCatalogue()[i];
    cropTiles_[i]->setCounts(countOf(state.harvestsByCrop, crop.id), countOf(state.goldenHarvests, crop.id));
  }

  keysTitle_->setText(QString::fromUtf8("KEYS \u2014 %1").arg(locale.toString(static_cast<qlonglong>(keystrokes))));
  // The key names come from the layout labels last given to setKeyLabels.
  auto keys = keyList(state, &keyLabels_);
  keysEmpty_->setVisible(keys.empty());
  keyList_->setVisible(!keys.empty());
  keyList_->setEntries(std::move(keys));

  // The panel's height depends on the content just changed, so it is placed again here.
  placePanel();
}

// Centres the panel in the overlay. In an 800 × 600 window the width is min(624, 768) = 624, the
// height is min(natural, 540), and x = (800 - 624) / 2 = 88.
void StatsPanel::placePanel() {
  if (!panel_) return;
  // In a window smaller than the panel it keeps inside, with its title and close button in
  // view; the body scrolls.
  const int outerWidth = std::min(kContentWidth + 2 * kBorder, static_cast<int>(width() * kMaxWidthShare));
  QWidget* content = body_->widget();
  // Activating the layout first makes its size hint reflect the texts and visibility set just
  // before.
  content->layout()->activate();
  // Item 0 of the frame's layout is the header, added first in the constructor. The horizontal
  // bar's height is added only when the panel is narrower than the body content's minimum width
  // plus the borders, which is when that bar appears.
  const int natural = panel_->layout()->itemAt(0)->widget()->sizeHint().height() +
                      content->layout()->sizeHint().height() + 2 * kBorder +
                      (outerWidth < content->minimumSizeHint().width() + 2 * kBorder
                           ? body_->horizontalScrollBar()->sizeHint().height()
                           : 0);
  const int height = std::min(natural, static_cast<int>(this->height() * kMaxHeightShare));
  panel_->setGeometry((width() - outerWidth) / 2, (this->height() - height) / 2, outerWidth, height);
}

void StatsPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // 0.65 * 255 = 165.75, so the backdrop is black at alpha 166.
  painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.65 * 255)));
}

void StatsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placePanel();
}

void StatsPanel::mousePressEvent(QMouseEvent* event) {
  // Presses with other buttons, or inside the panel, are ignored and passed on. Only a left press
  // on the backdrop starts the click-or-drag tracking.
  if (event->button() != Qt::LeftButton || panel_->geometry().contains(event->position().toPoint())) {
    event->ignore();
    return;
  }
  backdropPressed_ = true;
  backdropPressPos_ = event->position().toPoint();
  event->accept();
}

void StatsPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!backdropPressed_ || !(event->buttons() & Qt::LeftButton)) return;
  // Moves shorter than the platform's drag distance, measured as the Manhattan length from the
  // press point, keep the press a click.
  if ((event->position().toPoint() - backdropPressPos_).manhattanLength() < QApplication::startDragDistance()) return;
  // Once the window manager runs the move the release never comes back to us, so the move
  // starts only when the pointer really travels and a plain click can still close the panel.
  backdropPressed_ = false;
  window_.startMoving();
}

// Closes only on a left release that ends a backdrop press not turned into a move, and only if the
// pointer is still outside the panel.
void StatsPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !backdropPressed_) return;
  backdropPressed_ = false;
  if (panel_->geometry().contains(event->position().toPoint())) return;
  if (onClose_) onClose_();
}

}  // namespace growdeck
