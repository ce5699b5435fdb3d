#include "host/run.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QSettings>
#include <QThreadPool>

#include "capture/key_listener.h"
#include "capture/permission.h"
#include "host/command_line.h"
#include "host/commands.h"
#include "host/final_save.h"
#include "host/full_screen.h"
#include "host/graphical_session.h"
#include "host/host_app.h"
#include "host/icons.h"
#include "host/key_labels.h"
#include "host/quit_signals.h"
#include "host/session_lock_watch.h"
#include "host/settings_file.h"
#include "host/setup.h"
#include "host/single_instance.h"
#include "host/wayland_session.h"
#include "host/window_place.h"
#include "host/window_toggles.h"
#include "host/x11_threads.h"
#include "shell/application_id.h"
#include "shell/key_latency_report.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "shell/save_outcome.h"
#include "shell/version.h"

namespace growdeck {
namespace {

// The key listener's threads run until the process ends, beyond the bridge's life; they reach
// the bridge only through this gate, which closes before the bridge goes away.
struct KeyPressGate {
  std::mutex mutex;
  MessageBridge* bridge = nullptr;

  void emitKeyPress(std::string_view keyId) {
    std::lock_guard lock(mutex);
    if (bridge) bridge->emit(messages::kKeyPress, messages::keyPressPayload(keyId));
  }
  void close() {
    std::lock_guard lock(mutex);
    bridge = nullptr;
  }
};

}  // namespace

int run(int argc, char** argv, const UiFactory& createUi, const StatsExporter& exportStats) {
  // Before anything of Qt: --help and --version answer without a display.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine commandLine = parse_command_line(arguments);
  if (const auto status = answer_command_line(commandLine, std::cout, std::cerr)) return *status;
  // Beside a running copy: it reads the saved farm and leaves the store and the lock alone.
  if (commandLine.action == CommandLine::Action::ExportStats) {
    return exportStats(commandLine.exportTarget, commandLine.exportFormat, current_key_labels());
  }

#ifdef __GLIBC__
  // Bitmaps of a few hundred kilobytes come and go (animation frames while they are decoded);
  // a fixed threshold keeps them in mappings of their own that go back to the system when
  // freed, instead of letting glibc raise the threshold and keep their pages in its heaps.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // Before anything of Qt or Xlib: on a Wayland session the window goes through XWayland.
  chooseQtPlatform();
  init_x11_threads();
  if (qt_uses_x_display(std::getenv("QT_QPA_PLATFORM")) && !x11_display_opens()) {
    std::cerr << no_session_message(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) << std::endl;
    return 1;
  }

  // Qt sees no arguments: its own options (-platform, -style) are not Growdeck's.
  static int qtArgc = 1;
  static char name[] = "growdeck";
  static char* qtArgv[] = {name, nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName("Growdeck");
  QApplication::setApplicationVersion(QUtf8StringView(kVersion).toString());
  QApplication::setOrganizationDomain("quillmoss.com");
  QApplication::setDesktopFileName(QUtf8StringView(kApplicationId).toString());
  // The tray keeps the program alive while the window is hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(windowIcon());
  // The board is drawn on the global pool's thread (see FrameBuffer). One thread that stays
  // keeps its font caches and its heap in one place instead of one copy per pool thread.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QThreadPool::globalInstance()->setExpiryTimeout(-1);

  // Before anything can read or write the store: a second copy only shows the first one.
  SingleInstance::RunningCopy running;
  const auto instance = SingleInstance::claim(SingleInstance::defaultPaths(), &running);
  if (!instance) {
    if (running.elsewhere) {
      std::cerr << already_running_elsewhere(running.display) << std::endl;
    } else {
      std::cerr << (running.shown ? kAlreadyRunning : kAlreadyRunningUnreachable) << std::endl;
    }
    return running.shown ? 0 : 1;
  }

  MessageBridge bridge;
  auto gate = std::make_shared<KeyPressGate>();
  gate->bridge = &bridge;

  HostApp app(bridge);
  app.exitApp = [](int status) { QApplication::exit(status); };
  register_commands(bridge, app.state.listenerStarted,
                    CommandBackends{[] { return check_accessibility(); }, [] { return request_accessibility(); },
                                    [](std::function<void(std::string_view)> emitKeyPress) {
                                      start_key_listener(std::move(emitKeyPress));
                                    }},
                    [gate, paused = app.countingPaused, locked = app.sessionLocked](std::string_view keyId) {
                      // Paused counting and the lock screen drop presses here, before the game
                      // sees them: what is typed to unlock the session is never counted.
                      if (!paused->load(std::memory_order_relaxed) && !locked->load(std::memory_order_relaxed)) {
                        gate->emitKeyPress(keyId);
                      } else {
                        key_latency::pressDropped();
                      }
                    });

  MainWindow window;
  window.setWindowIcon(windowIcon());
  window.setContent(createUi(bridge, window));
  QObject::connect(&window, &MainWindow::closeRequested, &window, [&app] { app.exitApp(0); });
  app.window = &window;
  app.settings = open_settings();

  if (auto error = setup_app(app)) {
    std::cerr << "Failed to setup app: " << *error << std::endl;
    gate->close();
    return 1;
  }
  handle_quit_signals([&app] { app.exitApp(0); });
  instance->listen([&app] { show_window_on_request(app); });
  const auto keyLabels = start_key_label_watch(bridge);
  const auto sessionLock = start_session_lock_watch(app);

  window.show();
  window.focusWindow();
  // After the window is shown, so that a full screen already active hides it the way any later
  // one would, flag and menu included.
  follow_full_screen(app);

  // When the X server goes away the process ends from inside the event loop.
  arm_finish_on_exit([&bridge, gate] {
    save_game_at_exit(bridge);
    gate->close();
  });
  const int status = QApplication::exec();
  disarm_finish_on_exit();
  remember_window_place(app);
  window.hide();
  finish_game(window, bridge);
  gate->close();
  if (lastSaveFailed()) {
    // Scripts and session logs see that the farm on disk is older than the one that ended.
    std::cerr << "growdeck: the game could not be saved before the end" << std::endl;
    return status != 0 ? status : 1;
  }
  return status;
}

}  // namespace growdeck
