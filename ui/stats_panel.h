#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "farm/game_state.h"
#include "view/key_labels.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace growdeck {

class WindowOperations;

namespace stats {
class CalendarGrid;
class CollectionBar;
class CropTile;
class KeyListView;
}  // namespace stats

// The "Farm Stats" panel over the board, on a dimmed backdrop that covers the whole window.
// It only reads the game record: totals, the activity calendar, the crop collection, the
// highlights, every crop and a bar per key.
//
// Dragging on the backdrop moves the window; a click on it, or on the close button, calls
// onClose. onClose runs inside the panel's own event handling, so whoever owns the panel
// should hide it there and delete it later (deleteLater), never at once.
class StatsPanel : public QWidget {
  Q_OBJECT

 public:
  using Today = std::function<std::chrono::year_month_day()>;

  StatsPanel(WindowOperations& window, std::function<void()> onClose, QWidget* parent = nullptr, Today today = {});
  ~StatsPanel() override;

  // Rebuilds every figure from `state`, with today's date taken afresh.
  void setGameState(const GameState& state);
  // Key names from the user's keyboard layout, used from the next setGameState on.
  void setKeyLabels(KeyLabelTexts labels) { keyLabels_ = std::move(labels); }
  // Shows the header's "Export…" button, which calls `onExport`.
  void setOnExport(std::function<void()> onExport);

  // The panel itself, without the backdrop.
  QWidget* panel() const { return panel_; }
  QScrollArea* body() const { return body_; }

  static constexpr int kContentWidth = 620;
  static constexpr int kBorder = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* createHeader();
  QWidget* createBody();
  QWidget* createTotals();
  QWidget* createActivity();
  QWidget* createCollection();
  QWidget* createHighlights();
  QWidget* createCrops();
  QWidget* createKeys();
  void placePanel();

  WindowOperations& window_;
  std::function<void()> onClose_;
  std::function<void()> onExport_;
  Today today_;

  QWidget* panel_ = nullptr;
  QScrollArea* body_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* exportButton_ = nullptr;

  QLabel* keystrokes_ = nullptr;
  QLabel* harvested_ = nullptr;
  QLabel* pests_ = nullptr;
  QLabel* golden_ = nullptr;

  QScrollArea* calendarBox_ = nullptr;
  stats::CalendarGrid* calendar_ = nullptr;

  QLabel* collectionTitle_ = nullptr;
  stats::CollectionBar* collectionBar_ = nullptr;
  std::vector<QLabel*> rarityFound_;

  QWidget* highlights_ = nullptr;
  QLabel* rarestEmoji_ = nullptr;
  QLabel* rarestCaption_ = nullptr;
  QLabel* rarestName_ = nullptr;
  QLabel* mostEmoji_ = nullptr;
  QLabel* mostName_ = nullptr;

  std::vector<stats::CropTile*> cropTiles_;  // catalogue order

  QLabel* keysTitle_ = nullptr;
  QLabel* keysEmpty_ = nullptr;
  stats::KeyListView* keyList_ = nullptr;

  KeyLabelTexts keyLabels_;
  bool backdropPressed_ = false;
  QPoint backdropPressPos_;
};

}  // namespace growdeck
