#include "ui/app_shell.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>

#include "farm/daily_stats.h"
#include "shell/messages.h"
#include "shell/screen_place.h"
#include "ui/drag_border_and_grip.h"
#include "ui/input_region.h"
#include "ui/permission_screen.h"
#include "ui/stats_export_dialog.h"
#include "ui/stats_panel.h"

namespace growdeck {

AppShell::AppShell(Ports ports, QWidget* parent)
    : QWidget(parent), ports_(std::move(ports)), self_(std::make_shared<AppShell*>(this)) {
  setObjectName(QStringLiteral("app-shell"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  model_ = std::make_unique<GameModel>(ports_.model);
  ports_.window.setBoardSize(QSizeF(kBoardWidth, kBoardHeight));

  createBoard();
  createGrip();
  createPermissionScreen();
  createBorder();
  model_->setOnChange([this] {
    board_->gameStateChanged();
    reportKeyPressesToday();
    if (statsPanel_) statsPanel_->setGameState(model_->gameState());
  });

  unlisten_.push_back(ports_.bridge.listen(messages::kToggleStats, [this](const nlohmann::json&) { toggleStats(); }));
  unlisten_.push_back(ports_.bridge.listen(messages::kToggleHeatmap, [this](const nlohmann::json&) {
    viewMode_ = viewMode_ == ViewMode::Farm ? ViewMode::Heatmap : ViewMode::Farm;
    board_->setViewMode(viewMode_);
  }));
  // What the keys read in the user's keyboard layout, from the host, at start and on changes.
  unlisten_.push_back(ports_.bridge.listen(messages::kKeyLabels, [this](const nlohmann::json& payload) {
    keyLabels_ = messages::keyLabelsFromPayload(payload);
    board_->setKeyLabels(keyLabels_);
    if (statsPanel_) {
      statsPanel_->setKeyLabels(keyLabels_);
      statsPanel_->setGameState(model_->gameState());
    }
  }));
  unlisten_.push_back(ports_.bridge.listen(messages::kExportStats, [this](const nlohmann::json&) { exportStats(); }));
  unlisten_.push_back(ports_.bridge.listen(messages::kTogglePerspective, [this](const nlohmann::json&) {
    flipX_ = !flipX_;
    board_->setFlipX(flipX_);
    updateInputRegion();
  }));

  fitBoard();
  showContent();
  checkPermission();
  qApp->installEventFilter(this);
}

AppShell::~AppShell() {
  *self_ = nullptr;
  for (auto& unlisten : unlisten_) unlisten();
  cancelTimer(pollTimer_);
  cancelTimer(resizeEndTimer_);
  cancelTimer(safetyTimer_);
  qApp->removeEventFilter(this);
  // The board reads the model's record; it goes first.
  delete board_;
  board_ = nullptr;
}

QWidget* AppShell::resizeGrip() const { return grip_; }

void AppShell::reportKeyPressesToday() {
  const std::int64_t count = keyPressesToday(model_->gameState().dailyStats, ports_.model.clock());
  if (count == reportedToday_) return;
  reportedToday_ = count;
  ports_.bridge.emit(messages::kTodayKeyPresses, nlohmann::json{{"count", count}});
}

void AppShell::createBoard() {
  BoardWidget::Callbacks callbacks{
      [this](const std::string& key) { model_->harvest(key); },
      [this](const std::string& key) { model_->removePest(key); },
      [this] { showDragBorder(); },
      [this] {
        systemDragActive_ = true;
        ports_.window.startMoving();
      },
      [this] { updateDrawnRegion(); },
  };
  board_ = new BoardWidget(ports_.clocks, std::move(callbacks), this);
  board_->setObjectName(QStringLiteral("board"));
  board_->setGameState(&model_->gameState());
  board_->setAnimations(&model_->animations());
}

void AppShell::createGrip() {
  grip_ = new ResizeGrip(
      [this] {
        showDragBorder();
        systemDragActive_ = true;
        ports_.window.startResizing(Qt::BottomEdge | Qt::RightEdge);
      },
      this);
}

void AppShell::createPermissionScreen() {
  permissionScreen_ = new PermissionScreen(ports_.bridge, ports_.window, this);
}

void AppShell::createBorder() {
  border_ = new DragBorder(this);
  border_->hide();
}

void AppShell::checkPermission() {
  std::weak_ptr<AppShell*> weak = self_;
  ports_.bridge.invoke(messages::kCheckAccessibility, nlohmann::json::object(),
                       [weak](const MessageBridge::Answer& answer) {
                         const auto self = weak.lock();
                         if (self && *self) (*self)->onPermissionAnswer(answer);
                       });
}

void AppShell::onPermissionAnswer(const MessageBridge::Answer& answer) {
  if (permission_ == Permission::Granted) return;
  const bool granted = !answer.error && answer.value.is_boolean() && answer.value.get<bool>();
  if (granted) {
    permission_ = Permission::Granted;
    cancelTimer(pollTimer_);
    ports_.bridge.invoke(messages::kStartListener, nlohmann::json::object(), [](const MessageBridge::Answer&) {});
    showContent();
    return;
  }
  if (permission_ == Permission::Unknown) {
    // A first check that fails is taken as "not yet granted": the screen says what to do and
    // the poll keeps asking, instead of leaving the window blank for good.
    permission_ = Permission::Denied;
    pollTimer_ = ports_.timers.startRepeating(kPermissionPollMs, [this] { checkPermission(); });
    showContent();
  }
}

void AppShell::showContent() {
  const bool granted = permission_ == Permission::Granted;
  permissionScreen_->setVisible(permission_ == Permission::Denied);
  board_->setVisible(granted);
  grip_->setVisible(granted);
  if (statsPanel_) statsPanel_->setVisible(granted);
  // Bottom to top: board, grip, panel, border.
  board_->lower();
  grip_->raise();
  if (statsPanel_) statsPanel_->raise();
  permissionScreen_->raise();
  border_->raise();
  updateInputRegion();
}

void AppShell::fitBoard() {
  const QRectF shown = fitCentred(QRectF(rect()), QSizeF(kBoardWidth, kBoardHeight));
  scale_ = shown.width() / kBoardWidth;
  board_->setDisplayedRect(shown);
  grip_->move(width() - ResizeGrip::kSize - ResizeGrip::kInset, height() - ResizeGrip::kSize - ResizeGrip::kInset);
  permissionScreen_->setGeometry(rect());
  if (statsPanel_) statsPanel_->setGeometry(contentsRect());
  border_->setGeometry(rect());
  updateInputRegion();
}

bool AppShell::event(QEvent* event) {
  // The window keeps the panel below its notes through the top contents margin.
  if (event->type() == QEvent::ContentsRectChange && statsPanel_) {
    statsPanel_->setGeometry(contentsRect());
    updateInputRegion();
  }
  return QWidget::event(event);
}

void AppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitBoard();
  // The size taken at start is not a resize by the user.
  if (!sized_) {
    sized_ = true;
    return;
  }
  showDragBorder();
  cancelTimer(resizeEndTimer_);
  resizeEndTimer_ = ports_.timers.startOnce(kResizeEndMs, [this] {
    resizeEndTimer_ = 0;
    hideDragBorder();
  });
}

void AppShell::toggleStats() {
  if (statsOpen_) {
    closeStats();
  } else {
    openStats();
  }
}

void AppShell::openStats() {
  statsOpen_ = true;
  // The panel calls onClose from its own event handling: it is hidden there and deleted later.
  statsPanel_ = new StatsPanel(
      ports_.window, [this] { closeStats(); }, this);
  statsPanel_->setKeyLabels(keyLabels_);
  statsPanel_->setOnExport([this] { exportStats(); });
  statsPanel_->setGameState(model_->gameState());
  statsPanel_->setGeometry(contentsRect());
  showContent();
}

void AppShell::closeStats() {
  statsOpen_ = false;
  if (statsPanel_) {
    statsPanel_->hide();
    statsPanel_->deleteLater();
    statsPanel_ = nullptr;
  }
  updateInputRegion();
}

void AppShell::exportStats() {
  if (!exportDialog_) {
    exportDialog_ = std::make_unique<StatsExportDialog>(window(),
                                                        [this] { return statsExport(model_->gameState(), keyLabels_); });
  }
  exportDialog_->open();
}

QRegion AppShell::inputRegion() const {
  const bool covered = permission_ == Permission::Denied || (permission_ == Permission::Granted && statsOpen_);
  if (covered) return QRegion(rect());
  QRegion region = boardInputRegion(board_->displayedRect(), flipX_);
  if (permission_ == Permission::Granted) region += grip_->geometry();
  return region;
}

void AppShell::updateInputRegion() {
  // Before the shell has a size of its own there is nothing to route.
  if (!sized_ && size().isEmpty()) return;
  ports_.window.setInputRegion(inputRegion());
  haveDrawn_ = false;
  updateDrawnRegion();
}

QRegion AppShell::drawnRegion() const {
  if (permission_ == Permission::Unknown) return {};
  if (permission_ == Permission::Denied || statsOpen_) return QRegion(rect());
  return plotsDrawn_ + spritesDrawn_ + ResizeGrip::dotsRegion().translated(grip_->pos());
}

void AppShell::updateDrawnRegion() {
  if (!sized_ && size().isEmpty()) return;
  if (!ports_.window.cutToDrawnRegion()) return;
  // What the board drew last: its plots' boxes, what rises above them, and the characters.
  std::vector<PlotOutline> plots;
  if (viewMode_ == ViewMode::Farm) {
    const Millis now = ports_.clocks.wall();
    for (const PlotPicture& plot : board_->farm().plots()) plots.push_back({plot.prism, plotRises(plot, now)});
  } else {
    // The heatmap's columns carry their texts on their top faces; nothing rises above them.
    for (const auto& [key, prism] : board_->farm().framePrisms()) plots.push_back({prism, {}});
  }
  std::vector<QRectF> sprites;
  for (const Sprite* sprite : board_->characters().layer().paintOrder()) {
    const SpritePlacement& p = sprite->placement;
    sprites.emplace_back(p.centre.x() - p.size / 2, p.centre.y() - p.size / 2, p.size, p.size);
  }
  QRegion spritesDrawn = spritesDrawnRegion(board_->displayedRect(), sprites);
  const bool plotsChanged = !haveDrawn_ || plots != drawnPlots_;
  if (!plotsChanged && spritesDrawn == spritesDrawn_) return;
  if (plotsChanged) {
    plotsDrawn_ = plotsDrawnRegion(board_->displayedRect(), plots);
    drawnPlots_ = std::move(plots);
  }
  spritesDrawn_ = std::move(spritesDrawn);
  haveDrawn_ = true;
  if (permission_ == Permission::Unknown) return;
  ports_.window.setDrawnRegion(drawnRegion());
}

void AppShell::showDragBorder() {
  if (borderShown_) return;
  borderShown_ = true;
  border_->setGeometry(rect());
  border_->raise();
  border_->show();
  border_->fadeIn();
  safetyTimer_ = ports_.timers.startOnce(kBorderSafetyMs, [this] {
    safetyTimer_ = 0;
    hideDragBorder();
  });
}

void AppShell::hideDragBorder() {
  if (!borderShown_) return;
  borderShown_ = false;
  border_->hide();
  cancelTimer(safetyTimer_);
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
      systemDragActive_ = false;
      hideDragBorder();
      break;
    case QEvent::WindowDeactivate:
      // On X11 the window manager takes the keyboard while it moves or resizes the window, and
      // the window loses focus until the drag ends; that is no reason to hide the border.
      if (watched == window() && !systemDragActive_) hideDragBorder();
      break;
    case QEvent::WindowActivate:
      // The focus coming back is the end of the drag: its button release went to the window
      // manager, never to us.
      if (watched == window() && systemDragActive_) {
        systemDragActive_ = false;
        hideDragBorder();
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void AppShell::cancelTimer(TimerId& id) {
  if (id != 0) ports_.timers.cancel(id);
  id = 0;
}

}  // namespace growdeck
