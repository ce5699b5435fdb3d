#include "shell/window_notes.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace growdeck {
namespace {

constexpr int kTopMargin = 8;
constexpr int kSideMargin = 16;

// A note's label, drawn once into a picture of its own and copied from it: the notes lie over
// the board, so they are repainted with it at the display rate while it moves, and laying out
// and styling the text each time cost more than the board's own frame. The picture is taken
// after the first paint, outside any paint event.
class NoteLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setNoteText(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    forget();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const bool current = !picture_.isNull() && picture_.deviceIndependentSize() == QSizeF(size()) &&
                         picture_.devicePixelRatio() == devicePixelRatioF();
    if (taking_ || !current) {
      QLabel::paintEvent(event);
      if (!taking_ && !pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] { take(); });
      }
      return;
    }
    QPainter(this).drawPixmap(0, 0, picture_);
  }
  void changeEvent(QEvent* event) override {
    // A new style, font or palette draws it anew.
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::PaletteChange) forget();
    QLabel::changeEvent(event);
  }

 private:
  void forget() { picture_ = QPixmap(); }
  void take() {
    pending_ = false;
    taking_ = true;
    picture_ = grab();
    taking_ = false;
  }

  QPixmap picture_;
  bool taking_ = false;
  bool pending_ = false;
};

}  // namespace

WindowNotes::WindowNotes(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("window-notes"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(6);
  QWidget::hide();
}

void WindowNotes::show(const QString& id, const QString& text, int timeoutMs) {
  QLabel*& slot = labels_[id];
  if (!slot) {
    auto* label = new NoteLabel(this);
    slot = label;
    label->setObjectName(id);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Dark and opaque enough to read over the desktop, whatever lies behind the window.
    label->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(12, 18, 12, 225); color: #f0f0f0;"
                       " border-radius: 8px; padding: 6px 12px; font-size: 13px; }"));
    layout_->addWidget(label, 0, Qt::AlignHCenter);
  }
  QLabel* label = slot;
  static_cast<NoteLabel*>(label)->setNoteText(text);
  if (timeoutMs > 0) {
    QTimer::singleShot(timeoutMs, this, [this, id, shown = QPointer<QLabel>(label)] {
      auto it = labels_.find(id);
      if (it != labels_.end() && it->second == shown) hide(id);
    });
  }
  if (parentWidget()) place(parentWidget()->width());
  QWidget::show();
  raise();
  if (onChanged) onChanged();
}

void WindowNotes::hide(const QString& id) {
  auto it = labels_.find(id);
  if (it == labels_.end()) return;
  layout_->removeWidget(it->second);
  it->second->deleteLater();
  labels_.erase(it);
  if (labels_.empty()) {
    QWidget::hide();
  } else if (parentWidget()) {
    place(parentWidget()->width());
  }
  if (onChanged) onChanged();
}

QString WindowNotes::text(const QString& id) const {
  auto it = labels_.find(id);
  return it == labels_.end() ? QString() : it->second->text();
}

QRegion WindowNotes::shownRegion() const {
  QRegion region;
  for (const auto& [id, label] : labels_) region += label->geometry().translated(pos());
  return region;
}

void WindowNotes::place(int parentWidth) {
  const int width = std::max(0, parentWidth - 2 * kSideMargin);
  int height = 0;
  for (auto& [id, label] : labels_) {
    // A note keeps to one line when the window is wide enough for it, and wraps only when not;
    // a wrapped note is as tall as its lines at the width it gets. (A layout's own size hint
    // takes a wrapping label's height at some width of its choosing, and would squeeze it.)
    label->ensurePolished();
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2 * 12 + 8;
    const int labelWidth = std::min(width, oneLine);
    label->setMinimumWidth(labelWidth);
    label->setMaximumWidth(width);
    const int lines = std::max(label->heightForWidth(labelWidth), label->minimumSizeHint().height());
    label->setMinimumHeight(lines);
    if (height > 0) height += layout_->spacing();
    height += lines;
  }
  setGeometry(kSideMargin, kTopMargin, width, height);
}

}  // namespace growdeck
