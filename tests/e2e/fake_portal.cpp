// A stand-in for the desktop's GlobalShortcuts portal on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, for the end-to-end tests of the shortcut on Wayland sessions.
// Usage: fake_portal [refuse]
// Reports "ready", "bind <session> <id> <trigger>" and "closed <session>" lines on standard
// output. Each "press" read on standard input sends Activated then Deactivated for the shortcut
// last bound; the end of standard input ends the program.
#include <cstdio>

#include <QCoreApplication>

#include "tests/e2e/command_lines.h"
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

  const auto input = growdeck::test::readCommandLines([&](const QByteArray& line) {
    if (line != "press" || portal.bindings.empty()) return;
    const auto& binding = portal.bindings.back();
    portal.sendShortcutSignal(QStringLiteral("Activated"), binding.id, binding.session);
    portal.sendShortcutSignal(QStringLiteral("Deactivated"), binding.id, binding.session);
  });

  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
