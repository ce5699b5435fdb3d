#include "ui/ui_content.h"

#include <chrono>
#include <random>

#include <QGuiApplication>
#include <QWidget>

#include "shell/immediate_save.h"
#include "shell/message_bridge.h"
#include "shell/window_operations.h"
#include "ui/app_shell.h"
#include "ui/bridge_key_press_source.h"
#include "ui/qt_game_store.h"
#include "ui/qt_timer_service.h"
#include "ui/save_warning.h"

namespace growdeck {
namespace {

Millis wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double monotonicMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Owns what the UI runs on (timers, the key press stream, the saved game) and the AppShell
// that uses them. The shell, and with it the game model, goes first: its final save is handed
// to the store, whose destruction then waits for the save to reach the disk.
class UiContent final : public QWidget {
 public:
  UiContent(MessageBridge& bridge, WindowOperations& window)
      : keyPresses_(bridge), store_(makeGameStore()) {
    setAttribute(Qt::WA_TranslucentBackground);
    shell_ = std::make_unique<AppShell>(
        AppShell::Ports{bridge, window, timers_,
                        GameModel::Ports{wallClockMs, [this] { return uniform_(generator_); }, timers_, *store_,
                                         keyPresses_},
                        FarmFrame::Clocks{wallClockMs, monotonicMs}},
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
    store_->flush();
  }

  void resizeEvent(QResizeEvent*) override {
    shell_->setGeometry(rect());
    saveWarning_->place();
  }

 private:
  std::mt19937_64 generator_{std::random_device{}()};
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
  QtTimerService timers_;
  BridgeKeyPressSource keyPresses_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<AppShell> shell_;
  SaveWarning* saveWarning_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> createUiContent(MessageBridge& bridge, WindowOperations& window) {
  return std::make_unique<UiContent>(bridge, window);
}

}  // namespace growdeck
