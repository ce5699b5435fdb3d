#include "host/full_screen.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWindow>

#include "host/active_window_watch.h"
#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/tray.h"
#include "shell/desktop_session.h"
#include "shell/main_window.h"

namespace growdeck {
namespace {

// Qt places screens in the X server's pixels at their top left and scales what lies within.
QRect inServerPixels(const QRect& rect, const QScreen* screen) {
  if (!screen) return rect;
  const QPoint origin = screen->geometry().topLeft();
  const qreal ratio = screen->devicePixelRatio();
  return {origin + (rect.topLeft() - origin) * ratio, rect.size() * ratio};
}

std::vector<QRect> monitorsInServerPixels() {
  std::vector<QRect> monitors;
  for (const QScreen* screen : QGuiApplication::screens())
    monitors.push_back(inServerPixels(screen->geometry(), screen));
  return monitors;
}

void act(HostApp& app, StepAside::Action action) {
  if (action == StepAside::Action::Keep || !app.window) return;
  if (action == StepAside::Action::Hide) {
    app.state.windowVisible.store(false);
    app.window->hideWindow();
  } else {
    app.state.windowVisible.store(true);
    // Back where it was, without taking the keyboard from whatever the user turned to. Qt reads
    // Qt::WA_ShowWithoutActivating only when it makes the native window; this property of that
    // window is what it reads at each showing (and tells the window manager as a user time of 0).
    QWindow* handle = app.window->windowHandle();
    if (handle) handle->setProperty("_q_showWithoutActivating", true);
    app.window->showWindow();
    if (handle) handle->setProperty("_q_showWithoutActivating", QVariant());
  }
  update_tray_menu_labels(app);
}

}  // namespace

bool hides_for_full_screen(const HostApp& app) {
  return !app.settings || read_flag(*app.settings, kHideForFullScreenKey, true);
}

void set_hides_for_full_screen(HostApp& app, bool on) {
  if (app.settings) {
    app.settings->setValue(kHideForFullScreenKey, on);
    save_settings(app);
  }
  if (on) {
    reconsider_full_screen(app);
  } else {
    act(app, app.stepAside.turnOff());
  }
}

void follow_full_screen(HostApp& app) {
  if (isWaylandSession() || !app.window) return;
  app.activeWindowWatch = ActiveWindowWatch::start([&app](const ActiveWindow& active) {
    app.activeWindow = active;
    reconsider_full_screen(app);
  });
  // The board moving to another monitor, or the monitors changing, can change the verdict too.
  QObject::connect(app.window, &MainWindow::placeChanged, app.window, [&app] { reconsider_full_screen(app); });
  const auto watchScreen = [&app](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, app.window, [&app] { reconsider_full_screen(app); });
  };
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, app.window, [&app, watchScreen](QScreen* screen) {
    watchScreen(screen);
    reconsider_full_screen(app);
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, app.window, [&app] { reconsider_full_screen(app); });
}

void reconsider_full_screen(HostApp& app) {
  if (!app.window || !hides_for_full_screen(app)) return;
  const ActiveWindow& active = app.activeWindow;
  const bool activeIsBoard = active.id != 0 && active.id == app.window->internalWinId();
  const QRect board = inServerPixels(app.window->placeToKeep(), app.window->screen());
  const bool hide = coversBoardsMonitor(active, activeIsBoard, board, monitorsInServerPixels());
  act(app, app.stepAside.verdict(hide, active.id, app.state.windowVisible.load()));
}

QWidget* full_screen_setting(HostApp& app, QWidget* parent) {
  auto* box = new QCheckBox(kHideForFullScreenLabel, parent);
  box->setObjectName("hide-for-full-screen");
  box->setChecked(hides_for_full_screen(app));
  QObject::connect(box, &QCheckBox::toggled, box, [&app](bool on) { set_hides_for_full_screen(app, on); });
  if (!isWaylandSession()) return box;
  box->setEnabled(false);
  auto* row = new QWidget(parent);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  box->setParent(row);
  layout->addWidget(box);
  auto* note = new QLabel(kHideForFullScreenOnWayland, row);
  note->setObjectName("hide-for-full-screen-note");
  note->setWordWrap(true);
  layout->addWidget(note);
  return row;
}

}  // namespace growdeck
