#pragma once

#include <functional>
#include <map>

#include <QRegion>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace growdeck {

// Short notes the host shows on top of the window's content, one line each, centred near the
// top edge: where the menu is when no tray shows it, that counting is paused, that a font is
// missing. Each note has an id; showing an id again replaces its text. The pointer passes
// through them.
class WindowNotes : public QWidget {
 public:
  explicit WindowNotes(QWidget* parent);

  // A timeout of 0 keeps the note until hide() is called with its id.
  void show(const QString& id, const QString& text, int timeoutMs = 0);
  void hide(const QString& id);
  bool shows(const QString& id) const { return labels_.count(id) != 0; }
  QString text(const QString& id) const;

  // Lays the notes out across the top of a parent of the given width.
  void place(int parentWidth);
  // What the notes' boxes cover, in the parent's coordinates: the strip they are laid out in is
  // wider, and transparent beside them.
  QRegion shownRegion() const;

  // Called after a note comes or goes.
  std::function<void()> onChanged;

 private:
  QVBoxLayout* layout_;
  std::map<QString, QLabel*> labels_;
};

}  // namespace growdeck
