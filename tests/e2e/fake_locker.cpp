// A stand-in for the desktop's lock screen as the buses tell of it, for the end-to-end tests:
// a screen saver on the session bus that DBUS_SESSION_BUS_ADDRESS names, or logind with session
// "1" on the bus that DBUS_SYSTEM_BUS_ADDRESS names.
// Usage: fake_locker freedesktop|gnome|logind
// Reports "ready" and then "asked" each time a program asks whether the session is locked.
// Each "lock" or "unlock" read on standard input tells the change; the end of standard input
// ends the program.
#include <cstdio>
#include <memory>

#include <QCoreApplication>

#include "host/session_lock_watch.h"
#include "tests/e2e/command_lines.h"
#include "tests/host/fake_lockers.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  std::unique_ptr<growdeck::test::FakeScreenSaver> saver;
  std::unique_ptr<growdeck::test::FakeLogind> logind;
  if (kind == "freedesktop" || kind == "gnome") {
    const bool gnome = kind == "gnome";
    saver = std::make_unique<growdeck::test::FakeScreenSaver>(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
        gnome ? growdeck::kGnomeScreenSaverService : growdeck::kFreedesktopScreenSaverService,
        gnome ? growdeck::kGnomeScreenSaverPath : growdeck::kFreedesktopScreenSaverPath);
  } else if (kind == "logind") {
    logind = std::make_unique<growdeck::test::FakeLogind>(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"));
  } else {
    std::fprintf(stderr, "usage: fake_locker freedesktop|gnome|logind\n");
    return 2;
  }
  if (!(saver ? saver->registered : logind->registered)) {
    std::fprintf(stderr, "fake_locker: cannot take the %s name on its bus\n", kind.constData());
    return 1;
  }
  const auto tell = [] {
    std::printf("asked\n");
    std::fflush(stdout);
  };
  if (saver) {
    saver->asked = tell;
  } else {
    logind->asked = tell;
  }

  const auto input = growdeck::test::readCommandLines([&](const QByteArray& line) {
    if (line != "lock" && line != "unlock") return;
    if (saver) {
      saver->setActive(line == "lock");
    } else {
      logind->setLocked(line == "lock");
    }
  });

  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
