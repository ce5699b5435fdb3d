#pragma once

#include <memory>

#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include "shell/window_notes.h"
#include "shell/window_operations.h"

namespace growdeck {

// The program's one window, `main`: frameless, translucent, kept above other windows, with
// the UI content laid over its whole area. Besides the UI's window operations it carries out
// the host's window requests (show, hide, focus, always on top, sizes).
class MainWindow : public QWidget, public WindowOperations {
  Q_OBJECT

 public:
  static constexpr int kInitialWidth = 740;
  static constexpr int kInitialHeight = 440;
  // The smallest window in which the board is usable: half the board's own size. Set as the
  // window's size hints, so that window managers keep a resize from going below it.
  static constexpr int kMinimumWidth = 336;
  static constexpr int kMinimumHeight = 189;

  MainWindow();
  ~MainWindow() override;

  // Takes ownership of the UI content and fills the window with it.
  void setContent(std::unique_ptr<QWidget> content);
  QWidget* content() const { return content_.get(); }
  // Destroys the UI content now; the game's final save is written on the way.
  void destroyContent();

  // The host's window requests.
  void showWindow();
  void hideWindow();
  void focusWindow();
  void setAlwaysOnTop(bool onTop);
  bool alwaysOnTop() const;
  // Sizes in physical pixels, as the host's nudge works in them.
  QSize outerSizePhysical() const;
  void setInnerSizePhysical(QSize size);

  // Where the window is, or, while hidden, where it will be shown again.
  QRect placeToKeep() const { return isVisible() || !placeWhenHidden_.isValid() ? geometry() : placeWhenHidden_; }
  // Puts the window there now, or, while hidden, where it will be shown again.
  void setPlace(const QRect& place);
  // The board's own size, as the UI told it (the initial window's until it does).
  QSizeF boardSize() const { return boardSize_; }

  // Notes laid over the content, above everything the UI draws.
  WindowNotes& notes() { return *notes_; }

  // WindowOperations
  void startMoving() override;
  void startResizing(Qt::Edges edges) override;
  void toggleMaximized() override;
  void setInputRegion(const QRegion& region) override;
  void setDrawnRegion(const QRegion& region) override;
  bool cutToDrawnRegion() const override { return !compositing_; }
  void setBoardSize(const QSizeF& size) override { boardSize_ = size; }

  // The region the UI asked for, and whether the window is cut to what the UI draws (no
  // compositor) rather than only taking the pointer there.
  QRegion inputRegion() const { return inputRegion_; }
  bool shapedToRegion() const { return shaped_; }
  // Looks again whether a compositor runs and shapes the window to match. Runs every second
  // while the window shows, so a compositor that starts or stops is followed.
  void followCompositor();

 Q_SIGNALS:
  void moved();
  // The window moved or changed size.
  void placeChanged();
  // A right press anywhere in the window, at this point of the screen: the window's menu is
  // wanted there. The press reaches nothing inside the window.
  void menuRequested(QPoint globalPos);
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyShape();
  // Keeps the top of the content, where its panels begin, clear of the notes shown: the
  // content's top contents margin reaches below them.
  void keepContentBelowNotes();

  std::unique_ptr<QWidget> content_;
  QRect placeWhenHidden_;
  QRegion inputRegion_;
  bool haveInputRegion_ = false;
  QRegion drawnRegion_;
  bool haveDrawnRegion_ = false;
  QSizeF boardSize_{kInitialWidth, kInitialHeight};
  bool compositing_ = true;
  bool shaped_ = false;
  QTimer compositorWatch_;
  WindowNotes* notes_;
};

}  // namespace growdeck
