#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace growdeck {

// The frame laid over the whole window while it is being moved or resized: a 2 px white line
// at alpha 0x40 with rounded corners, fading in over 150 ms. The pointer passes through it.
class DragBorder : public QWidget {
 public:
  static constexpr int kFinalAlpha = 0x40;
  static constexpr double kFadeInMs = 150;

  explicit DragBorder(QWidget* parent);

  void fadeIn();
  // Line alpha at this moment of the fade, 0 to kFinalAlpha.
  int lineAlpha() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QElapsedTimer shownAt_;
  QTimer fadeFrames_;
};

// The 16 x 16 grip near the bottom-right corner with its staircase of six dots. A press on it
// is consumed and starts a resize from the bottom-right corner.
class ResizeGrip : public QWidget {
 public:
  static constexpr int kSize = 16;
  static constexpr int kInset = 2;

  ResizeGrip(std::function<void()> onPress, QWidget* parent);

  // The pixels its dots cover, in the grip's own coordinates.
  static QRegion dotsRegion();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onPress_;
};

}  // namespace growdeck
