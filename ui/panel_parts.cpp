#include "ui/panel_parts.h"

#include <QLabel>
#include <QMouseEvent>

namespace growdeck {

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent; border: none;").arg(colour.name(QColor::HexArgb)));
  label->setFont(font);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

void ClickKeepingFrame::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ClickKeepingFrame::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ClickKeepingFrame::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void ClickKeepingFrame::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

}  // namespace growdeck
