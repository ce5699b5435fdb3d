#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

class QLabel;
class QMouseEvent;
class QWidget;

// Pieces shared by the panels drawn over the board (the stats panel, the permission screen).
namespace growdeck {

// A label in `font` and `colour` on no background of its own, its text not selectable.
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

// A panel's box: it keeps every press and click to itself, so that they neither move the
// window nor reach what lies behind the panel.
class ClickKeepingFrame : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace growdeck
