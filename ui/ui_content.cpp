#include "ui/ui_content.h"

#include <chrono>
#include <random>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "farm/game_model.h"
#include "shell/message_bridge.h"
#include "shell/window_operations.h"
#include "ui/bridge_key_press_source.h"
#include "ui/qt_game_store.h"
#include "ui/qt_timer_service.h"

namespace growdeck {
namespace {

constexpr int kPermissionPollMs = 1500;

// Until the board is drawn here, the window shows the running press count so that the road of
// a key press can be seen end to end.
class PressCountContent final : public QWidget {
 public:
  PressCountContent(MessageBridge& bridge, WindowOperations& window)
      : bridge_(bridge),
        window_(window),
        keyPresses_(bridge),
        store_(makeGameStore()),
        model_(GameModel::Ports{
            [] {
              return std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                  .count();
            },
            [this] { return uniform_(generator_); }, timers_, *store_, keyPresses_}) {
    setAttribute(Qt::WA_TranslucentBackground);
    model_.setOnChange([this] { update(); });
    pollTimer_.setInterval(kPermissionPollMs);
    QObject::connect(&pollTimer_, &QTimer::timeout, this, [this] { checkPermission(); });
    checkPermission();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 32, 24, 200));
    p.drawRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 16, 16);

    std::int64_t total = 0;
    for (const auto& [key, count] : model_.gameState().totalKeyPresses) total += count;
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    p.setFont(font);
    const QString text = !granted_ ? QStringLiteral("Waiting for keyboard access…")
                                   : QStringLiteral("Growdeck\n%1 key presses").arg(total);
    p.drawText(rect(), Qt::AlignCenter, text);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_.startMoving();
  }

 private:
  void checkPermission() {
    QPointer<PressCountContent> self(this);
    bridge_.invoke("check_accessibility", nlohmann::json::object(), [self](const MessageBridge::Answer& answer) {
      if (!self || self->granted_ || answer.error || !answer.value.is_boolean()) return;
      if (answer.value.get<bool>()) {
        self->granted_ = true;
        self->pollTimer_.stop();
        self->bridge_.invoke("start_listener", nlohmann::json::object(), nullptr);
        self->update();
      } else if (!self->pollTimer_.isActive()) {
        self->pollTimer_.start();
      }
    });
  }

  MessageBridge& bridge_;
  WindowOperations& window_;
  std::mt19937_64 generator_{std::random_device{}()};
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
  // Destroyed in reverse order: the model first (its final save), then the store, which
  // flushes that save to disk, then the sources it used.
  QtTimerService timers_;
  BridgeKeyPressSource keyPresses_;
  std::unique_ptr<GameStore> store_;
  GameModel model_;
  QTimer pollTimer_;
  bool granted_ = false;
};

}  // namespace

std::unique_ptr<QWidget> createUiContent(MessageBridge& bridge, WindowOperations& window) {
  return std::make_unique<PressCountContent>(bridge, window);
}

}  // namespace growdeck
