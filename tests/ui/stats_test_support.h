#pragma once

#include <QApplication>
#include <QLocale>

namespace growdeck {

// The application object the test main made for the whole run.
inline QApplication& ensureApplication() { return *qobject_cast<QApplication*>(QApplication::instance()); }

// Numbers are grouped by the user's locale; the panel tests fix one so the texts are exact.
inline void useUnitedStatesLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

}  // namespace growdeck
