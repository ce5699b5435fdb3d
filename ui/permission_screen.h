#pragma once

#include <QColor>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include "shell/desktop_session.h"

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

namespace growdeck {

class MessageBridge;
class WindowOperations;

// Opacity of the waiting hint `phaseMs` into its 2 s pulse: 0.5 at the start, 1 halfway, back
// to 0.5 at the end, each half eased in and out.
double hintPulseOpacity(double phaseMs);

inline constexpr int kHintPulseMs = 2000;
// The waiting hint's colour, and the screen's background behind it: light enough that the hint
// reads at the dimmest of its pulse.
extern const QColor kHintColour;
extern const QColor kScreenBackground;
inline constexpr int kButtonBlendMs = 150;

// The key backend (shell/desktop_session.h) decides what the card asks the user for. Through
// the X server nothing is granted by the user beyond the server's own extension; through the
// kernel's input devices the user has to be allowed to read them.

// The sentence under the heading (rich text) and the button's label for a backend.
struct PermissionTexts {
  QString explanation;
  QString button;
};
PermissionTexts permissionTexts(KeyBackend backend);

// The green button of the permission card; its background blends to the hover and pressed
// colours instead of jumping.
class PermissionButton : public QPushButton {
  Q_OBJECT

 public:
  explicit PermissionButton(const QString& text, QWidget* parent = nullptr);
  ~PermissionButton() override;

  static const QColor kNormal, kHover, kPressed;

  QColor currentBackground() const { return background_; }
  QColor targetBackground() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void blendToTarget();

  QColor background_;
  bool hovered_ = false;
  QVariantAnimation* blend_ = nullptr;
};

// Fills the window while the program may not see keys: explains why, offers the button that
// asks the host to open the system's settings or the help page on keyboard access, and shows that it is waiting.
// Its background outside the card moves the window; a double click there toggles maximised.
class PermissionScreen : public QWidget {
  Q_OBJECT

 public:
  PermissionScreen(MessageBridge& bridge, WindowOperations& window, QWidget* parent = nullptr);
  PermissionScreen(MessageBridge& bridge, WindowOperations& window, KeyBackend backend, QWidget* parent = nullptr);
  ~PermissionScreen() override;

  PermissionButton* button() const { return button_; }
  QWidget* card() const { return card_; }
  double hintOpacity() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QWidget* createCard(KeyBackend backend);

  MessageBridge& bridge_;
  WindowOperations& window_;
  QWidget* card_ = nullptr;
  PermissionButton* button_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* outcome_ = nullptr;
  QGraphicsOpacityEffect* hintEffect_ = nullptr;
  QVariantAnimation* pulse_ = nullptr;

  enum class Press { None, Single, Double };
  Press press_ = Press::None;
  QPoint pressPos_;
};

}  // namespace growdeck
