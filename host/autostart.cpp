#include "host/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "shell/application_id.h"

namespace growdeck {

std::string desktopEntryExec(const std::string& program) {
  std::string quoted = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The quoting rule applies to the value once its string escapes are read, so each backslash
  // is written twice; a percent sign is a field code unless doubled.
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\t') {
      value += "\\t";
    } else if (c == '\r') {
      value += "\\r";
    } else if (c == '%') {
      value += "%%";
    } else {
      value += c;
    }
  }
  return value;
}

QString autostart_entry_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" +
         QUtf8StringView(kApplicationId).toString() + ".desktop";
}

bool starts_at_login() { return QFile::exists(autostart_entry_path()); }

bool set_start_at_login(bool start) {
  const QString path = autostart_entry_path();
  if (!start) return !QFile::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  // Exec names the program that wrote the entry, escaped as the desktop entry format asks.
  const QString exec = QString::fromStdString(desktopEntryExec(QCoreApplication::applicationFilePath().toStdString()));
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Growdeck\n"
                            "Comment=Grow your typing skills\n"
                            "Exec=%1\n"
                            "Icon=%2\n"
                            "StartupWMClass=Growdeck\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(exec, QUtf8StringView(kApplicationId).toString());
  file.write(entry.toUtf8());
  return file.commit();
}

}  // namespace growdeck
