#pragma once

#include <QApplication>
#include <QLocale>

namespace growdeck {

// One QApplication for the whole test program, whichever test needs it first; other test
// files of this program may have made it already.
inline QApplication& ensureApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// Numbers are grouped by the user's locale; the panel tests fix one so the texts are exact.
inline void useUnitedStatesLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

}  // namespace growdeck
