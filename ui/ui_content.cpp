#include "ui/ui_content.h"

#include <chrono>

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "shell/immediate_save.h"
#include "shell/message_bridge.h"
#include "shell/window_operations.h"
#include "ui/app_shell.h"
#include "ui/game_wiring.h"
#include "ui/qt_game_store.h"
#include "ui/save_warning.h"

namespace growdeck {
namespace {

double monotonicMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Owns what the UI runs on (the game's wiring: timers, the key press stream, the saved game)
// and the AppShell that uses it. The shell, and with it the game model, goes first: its final
// save is handed to the store, whose destruction then waits for the save to reach the disk.
class UiContent final : public QWidget {
 public:
  UiContent(MessageBridge& bridge, WindowOperations& window) : wiring_(bridge, makeGameStore()) {
    setAttribute(Qt::WA_TranslucentBackground);
    shell_ = std::make_unique<AppShell>(AppShell::Ports{bridge, window, wiring_.timers(), wiring_.modelPorts(),
                                                        FarmView::Clocks{GameWiring::wallClock, monotonicMs}},
                                        this);
    shell_->show();
    saveWarning_ = new SaveWarning(this);
    // The session manager asks before logging out; the session may end the program without
    // another word afterwards.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { saveAndWait(); });
    setImmediateSave([this] { saveAndWait(); });
  }
  ~UiContent() override { setImmediateSave(nullptr); }

 protected:
  void saveAndWait() {
    shell_->model().saveNow();
    wiring_.store().flush();
  }

  void resizeEvent(QResizeEvent*) override {
    shell_->setGeometry(rect());
    saveWarning_->place();
  }

  // The window keeps its notes clear through the top contents margin; the shell's panels follow it.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ContentsRectChange) shell_->setContentsMargins(contentsMargins());
    return QWidget::event(event);
  }

 private:
  GameWiring wiring_;
  std::unique_ptr<AppShell> shell_;
  SaveWarning* saveWarning_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> createUiContent(MessageBridge& bridge, WindowOperations& window) {
  return std::make_unique<UiContent>(bridge, window);
}

}  // namespace growdeck
