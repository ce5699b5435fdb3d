#pragma once

#include <memory>

#include <QSize>
#include <QWidget>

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

  // WindowOperations
  void startMoving() override;
  void startResizing(Qt::Edges edges) override;
  void toggleMaximized() override;

 Q_SIGNALS:
  void moved();
  void closeRequested();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<QWidget> content_;
};

}  // namespace growdeck
