#include "ui/drag_border_and_grip.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

namespace growdeck {

DragBorder::DragBorder(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("drag-border-in"));
  fadeFrames_.setInterval(16);
  connect(&fadeFrames_, &QTimer::timeout, this, [this] {
    update();
    if (shownAt_.elapsed() >= kFadeInMs) fadeFrames_.stop();
  });
}

void DragBorder::fadeIn() {
  shownAt_.start();
  fadeFrames_.start();
  update();
}

int DragBorder::lineAlpha() const {
  if (!shownAt_.isValid()) return kFinalAlpha;
  const double t = std::min(1.0, static_cast<double>(shownAt_.elapsed()) / kFadeInMs);
  const double easeOut = 1 - (1 - t) * (1 - t) * (1 - t);
  return static_cast<int>(kFinalAlpha * easeOut + 0.5);
}

void DragBorder::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255, lineAlpha()), 2));
  painter.setBrush(Qt::NoBrush);
  // The 2 px line lies inside the window's edge.
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

ResizeGrip::ResizeGrip(std::function<void()> onPress, QWidget* parent) : QWidget(parent), onPress_(std::move(onPress)) {
  setObjectName(QStringLiteral("resize-grip"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kSize, kSize);
  setCursor(Qt::SizeFDiagCursor);
}

namespace {

// A 12 x 12 figure in the middle of the grip: a staircase of dots of radius 1 towards the corner.
constexpr QPointF kFigure((ResizeGrip::kSize - 12) / 2.0, (ResizeGrip::kSize - 12) / 2.0);
constexpr QPointF kDots[] = {{10, 2}, {6, 6}, {10, 6}, {2, 10}, {6, 10}, {10, 10}};

}  // namespace

QRegion ResizeGrip::dotsRegion() {
  QRegion region;
  // Each dot with its antialiased rim: the pixels from a pixel left of its centre to one right.
  for (const QPointF& d : kDots) region += QRectF(kFigure + d - QPointF(1.5, 1.5), QSizeF(3, 3)).toAlignedRect();
  return region;
}

void ResizeGrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor dot(255, 255, 255);
  dot.setAlphaF(0.4f);
  painter.setBrush(dot);
  for (const QPointF& d : kDots) painter.drawEllipse(kFigure + d, 1, 1);
}

void ResizeGrip::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Only the left button resizes; the right one is the window's menu.
  if (event->button() == Qt::LeftButton && onPress_) onPress_();
}

}  // namespace growdeck
