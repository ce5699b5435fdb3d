#include "ui/permission_screen.h"

#include <cmath>

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "shell/desktop_session.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "shell/window_operations.h"
#include "ui/panel_parts.h"
#include "view/canvas_text.h"

namespace growdeck {

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
  return curve;
}

// The usual "ease-in-out" and "ease" timing curves of style sheets on the web.
const QEasingCurve& easeInOut() {
  static const QEasingCurve curve = cubicBezier({0.42, 0}, {0.58, 1});
  return curve;
}

const QEasingCurve& ease() {
  static const QEasingCurve curve = cubicBezier({0.25, 0.1}, {0.25, 1});
  return curve;
}

// The card's labels are centred.
QLabel* makeCentredLabel(const QString& text, const QFont& font, const QColor& colour) {
  QLabel* label = makeLabel(text, font, colour);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

constexpr int kCardContentWidth = 360;
constexpr int kCardPadding = 40;

}  // namespace

PermissionTexts permissionTexts(KeyBackend backend) {
  if (backend == KeyBackend::Evdev) {
    return {QStringLiteral(
                "<div style=\"line-height: 170%;\">Growdeck needs <b style=\"color: #bbb;\">read access to the "
                "keyboard devices</b> (/dev/input/event*). Join the <b style=\"color: #bbb;\">input</b> group "
                "(<span style=\"white-space: nowrap;\">sudo usermod -aG input $USER</span>) or add a udev rule, "
                "then log in again. Growdeck only counts keys and stores the counts, never what you type.</div>"),
            QStringLiteral("Open Help")};
  }
  return {QStringLiteral("<div style=\"line-height: 170%;\">Growdeck needs <b style=\"color: #bbb;\">Accessibility</b>"
                         " permission to detect keystrokes and grow your farm.</div>"),
          QStringLiteral("Open System Settings")};
}

double hintPulseOpacity(double phaseMs) {
  double t = std::fmod(phaseMs, kHintPulseMs) / kHintPulseMs;
  if (t < 0) t += 1;
  if (t < 0.5) return 0.5 + 0.5 * easeInOut().valueForProgress(t * 2);
  return 1.0 - 0.5 * easeInOut().valueForProgress((t - 0.5) * 2);
}

const QColor kHintColour{"#ececec"};
const QColor kScreenBackground{12, 18, 12, 0xF0};

const QColor PermissionButton::kNormal{"#3a7a4a"};
const QColor PermissionButton::kHover{"#4a9a5a"};
const QColor PermissionButton::kPressed{"#2e6a3e"};

PermissionButton::PermissionButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), background_(kNormal), blend_(new QVariantAnimation(this)) {
  setCursor(Qt::PointingHandCursor);
  setFont(uiFont(13, QFont::Medium));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  blend_->setDuration(kButtonBlendMs);
  blend_->setEasingCurve(ease());
  connect(blend_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    background_ = value.value<QColor>();
    update();
  });
}

PermissionButton::~PermissionButton() = default;

QColor PermissionButton::targetBackground() const {
  if (isDown()) return kPressed;
  return hovered_ ? kHover : kNormal;
}

void PermissionButton::blendToTarget() {
  const QColor target = targetBackground();
  blend_->stop();
  if (target == background_) return;
  blend_->setStartValue(background_);
  blend_->setEndValue(target);
  blend_->start();
}

QSize PermissionButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(metrics.horizontalAdvance(text()) + 2 * 28, metrics.height() + 2 * 10);
}

void PermissionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(path, background_);
  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

void PermissionButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  hovered_ = true;
  blendToTarget();
}

void PermissionButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  hovered_ = false;
  blendToTarget();
}

void PermissionButton::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  blendToTarget();
}

void PermissionButton::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);
  blendToTarget();
}

PermissionScreen::PermissionScreen(MessageBridge& bridge, WindowOperations& window, QWidget* parent)
    : PermissionScreen(bridge, window, sessionKeyBackend(), parent) {}

PermissionScreen::PermissionScreen(MessageBridge& bridge, WindowOperations& window, KeyBackend backend, QWidget* parent)
    : QWidget(parent), bridge_(bridge), window_(window) {
  setObjectName(QStringLiteral("permission-screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(createCard(backend), 0, Qt::AlignCenter);

  pulse_ = new QVariantAnimation(this);
  pulse_->setObjectName(QStringLiteral("hint-pulse"));
  pulse_->setStartValue(0.0);
  pulse_->setEndValue(static_cast<double>(kHintPulseMs));
  pulse_->setDuration(kHintPulseMs);
  pulse_->setLoopCount(-1);
  connect(pulse_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { hintEffect_->setOpacity(hintPulseOpacity(value.toDouble())); });
  // The pulse runs only while the screen is shown (showEvent): an animation wakes the program
  // every display frame, and once the permission is granted the screen stays hidden for good.
}

PermissionScreen::~PermissionScreen() = default;

QWidget* PermissionScreen::createCard(KeyBackend backend) {
  const PermissionTexts texts = permissionTexts(backend);
  card_ = new ClickKeepingFrame;
  card_->setObjectName(QStringLiteral("permission-card"));
  card_->setMaximumWidth(kCardContentWidth + 2 * kCardPadding);
  auto* stack = new QVBoxLayout(card_);
  stack->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  stack->setSpacing(0);

  auto* icon = makeCentredLabel(QString::fromUtf8("\u2328\uFE0F"), emojiFont(48), QStringLiteral("#e0e0e0"));
  icon->setObjectName(QStringLiteral("permission-icon"));
  // The colour emoji font claims far more width than it draws; one emoji's box is enough.
  icon->setFixedSize(64, 58);
  stack->addWidget(icon, 0, Qt::AlignHCenter);
  stack->addSpacing(16);

  stack->addWidget(
      makeCentredLabel(QStringLiteral("Keyboard Access"), uiFont(20, QFont::DemiBold, -0.01), QStringLiteral("#fff")));
  stack->addSpacing(12);

  auto* text = makeCentredLabel(texts.explanation, uiFont(13), QStringLiteral("#999"));
  text->setObjectName(QStringLiteral("permission-text"));
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setFixedWidth(kCardContentWidth);
  stack->addWidget(text, 0, Qt::AlignHCenter);
  stack->addSpacing(28);

  button_ = new PermissionButton(texts.button);
  connect(button_, &QPushButton::clicked, this, [this] {
    // The answer says where the help page is, or what kept it from opening; the screen itself
    // goes once the permission check says yes.
    bridge_.invoke(messages::kRequestAccessibility, nlohmann::json::object(),
                   [outcome = QPointer<QLabel>(outcome_)](const MessageBridge::Answer& answer) {
                     if (!outcome || !answer.value.is_string()) return;
                     outcome->setText(QString::fromStdString(answer.value.get<std::string>()));
                     outcome->show();
                   });
  });
  stack->addWidget(button_, 0, Qt::AlignHCenter);
  stack->addSpacing(12);

  outcome_ = makeCentredLabel(QString(), uiFont(12), QStringLiteral("#bbb"));
  outcome_->setObjectName(QStringLiteral("permission-outcome"));
  outcome_->setWordWrap(true);
  outcome_->setFixedWidth(kCardContentWidth);
  // The page's path can be copied from here into a browser.
  outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  outcome_->hide();
  stack->addWidget(outcome_, 0, Qt::AlignHCenter);
  stack->addSpacing(8);

  hint_ = makeCentredLabel(QString::fromUtf8("Waiting for permission\u2026"), uiFont(11), kHintColour.name());
  hint_->setObjectName(QStringLiteral("permission-hint"));
  hintEffect_ = new QGraphicsOpacityEffect(hint_);
  hintEffect_->setOpacity(hintPulseOpacity(0));
  hint_->setGraphicsEffect(hintEffect_);
  stack->addWidget(hint_);
  return card_;
}

double PermissionScreen::hintOpacity() const { return hintEffect_->opacity(); }

void PermissionScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  pulse_->start();
}

void PermissionScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  pulse_->stop();
}

void PermissionScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 10, 10);
  painter.fillPath(path, kScreenBackground);
}

// A move starts once the pointer travels with the button held, not at the press itself: the
// window manager keeps the release of a move to itself, which would swallow double clicks.
void PermissionScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  press_ = Press::Single;
  pressPos_ = event->position().toPoint();
  event->accept();
}

void PermissionScreen::mouseMoveEvent(QMouseEvent* event) {
  if (press_ != Press::Single || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
  press_ = Press::None;
  window_.startMoving();
}

void PermissionScreen::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  press_ = Press::Double;
  pressPos_ = event->position().toPoint();
  event->accept();
}

void PermissionScreen::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool toggle = press_ == Press::Double &&
                      (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance();
  press_ = Press::None;
  if (toggle) window_.toggleMaximized();
}

}  // namespace growdeck
