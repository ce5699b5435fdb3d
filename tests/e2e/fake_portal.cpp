// A stand-in for the desktop's GlobalShortcuts portal on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, for the end-to-end tests of the shortcut on Wayland sessions.
// Usage: fake_portal [refuse]
// Reports "ready", "bind <session> <id> <trigger>" and "closed <session>" lines on standard
// output. Each "press" read on standard input sends Activated then Deactivated for the shortcut
// last bound; the end of standard input ends the program.
#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "tests/host/fake_portal.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  growdeck::test::FakePortal::Behaviour behaviour;
  if (argc > 1 && QByteArray(argv[1]) == "refuse") behaviour.bindCode = 1;
  growdeck::test::FakePortal portal(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), behaviour);
  if (!portal.registered) {
    std::fprintf(stderr, "fake_portal: cannot take the portal's name on the session bus\n");
    return 1;
  }

  std::size_t bindingsSeen = 0;
  std::size_t closedSeen = 0;
  portal.changed = [&] {
    for (; bindingsSeen < portal.bindings.size(); ++bindingsSeen) {
      const auto& binding = portal.bindings[bindingsSeen];
      std::printf("bind %s %s %s\n", qPrintable(binding.session), qPrintable(binding.id), qPrintable(binding.trigger));
    }
    for (; closedSeen < portal.closed.size(); ++closedSeen)
      std::printf("closed %s\n", qPrintable(portal.closed[closedSeen]));
    std::fflush(stdout);
  };

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
    char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      QCoreApplication::quit();
      return;
    }
    pending.append(buffer, count);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
      if (pending.left(end).trimmed() != "press" || portal.bindings.empty()) continue;
      const auto& binding = portal.bindings.back();
      portal.sendShortcutSignal(QStringLiteral("Activated"), binding.id, binding.session);
      portal.sendShortcutSignal(QStringLiteral("Deactivated"), binding.id, binding.session);
    }
  });

  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
