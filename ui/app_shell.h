#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "farm/game_model.h"
#include "farm/model_ports.h"
#include "shell/message_bridge.h"
#include "shell/window_operations.h"
#include "view/board_widget.h"
#include "ui/input_region.h"
#include "view/farm_view.h"

namespace growdeck {

class DragBorder;
class PermissionScreen;
class ResizeGrip;
class StatsExportDialog;
class StatsPanel;

// Everything inside the window: the game model for the whole life of the UI, the permission
// gate, the board scaled to fit, the resize grip, the statistics panel and the drag border,
// the three toggles the tray sends, and the export of the farm's figures.
class AppShell : public QWidget {
 public:
  struct Ports {
    MessageBridge& bridge;
    WindowOperations& window;
    // The shell's own timers: the permission poll and the drag border's.
    TimerService& timers;
    GameModel::Ports model;
    FarmView::Clocks clocks;
  };

  enum class Permission { Unknown, Denied, Granted };

  static constexpr Millis kPermissionPollMs = 1500;
  static constexpr Millis kResizeEndMs = 300;
  static constexpr Millis kBorderSafetyMs = 5000;

  explicit AppShell(Ports ports, QWidget* parent = nullptr);
  ~AppShell() override;

  Permission permission() const { return permission_; }
  double scale() const { return scale_; }
  bool statsOpen() const { return statsOpen_; }
  ViewMode viewMode() const { return viewMode_; }
  bool flipX() const { return flipX_; }
  bool dragBorderShown() const { return borderShown_; }

  GameModel& model() { return *model_; }
  BoardWidget* board() const { return board_; }
  PermissionScreen* permissionScreen() const { return permissionScreen_; }
  StatsPanel* statsPanel() const { return statsPanel_; }
  QWidget* resizeGrip() const;
  // Where the window takes the pointer now: the board's outline and the grip, or the whole
  // window while the statistics panel or the permission screen covers it.
  QRegion inputRegion() const;
  // What the window shows now: the board's plots, what rises above them and its characters,
  // and the grip's dots, or the whole window while the panel or the permission screen covers
  // it; nothing while the permission is not known yet.
  QRegion drawnRegion() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void createBoard();
  void createGrip();
  void createPermissionScreen();
  void createBorder();
  void checkPermission();
  void onPermissionAnswer(const MessageBridge::Answer& answer);
  void showContent();
  void fitBoard();
  void toggleStats();
  void openStats();
  void closeStats();
  void exportStats();
  void showDragBorder();
  void hideDragBorder();
  void cancelTimer(TimerId& id);
  // Tells the window where it takes the pointer; after every change of size, view or panel.
  void updateInputRegion();
  // Tells the window what it draws, when that changed: after every repaint of the board, and
  // with the input region.
  void updateDrawnRegion();
  // Tells the host today's key presses when they changed since it was last told.
  void reportKeyPressesToday();

  Ports ports_;
  std::unique_ptr<GameModel> model_;
  Permission permission_ = Permission::Unknown;
  double scale_ = 1;
  bool sized_ = false;
  bool statsOpen_ = false;
  KeyLabelTexts keyLabels_;
  ViewMode viewMode_ = ViewMode::Farm;
  bool flipX_ = false;
  bool borderShown_ = false;
  std::int64_t reportedToday_ = -1;
  // Between asking the window system to move or resize the window and that drag's end.
  bool systemDragActive_ = false;
  TimerId pollTimer_ = 0;
  TimerId resizeEndTimer_ = 0;
  TimerId safetyTimer_ = 0;

  BoardWidget* board_ = nullptr;
  ResizeGrip* grip_ = nullptr;
  StatsPanel* statsPanel_ = nullptr;
  PermissionScreen* permissionScreen_ = nullptr;
  DragBorder* border_ = nullptr;
  std::unique_ptr<StatsExportDialog> exportDialog_;

  // What the drawn region was last worked out from.
  std::vector<PlotOutline> drawnPlots_;
  QRegion plotsDrawn_;
  QRegion spritesDrawn_;
  bool haveDrawn_ = false;

  std::vector<MessageBridge::Unlisten> unlisten_;
  // Answers can arrive after the shell is gone; they check this first.
  std::shared_ptr<AppShell*> self_;
};

}  // namespace growdeck
