#include "host/settings_file.h"

#include <iostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "host/host_app.h"
#include "host/settings_window.h"
#include "shell/application_id.h"
#include "shell/main_window.h"
#include "shell/window_notes.h"

namespace growdeck {
namespace {

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFile::ExeOwner;

// Whether the file can be written, or made: it, or the nearest folder above it that is
// there, must let us write.
bool writable(const QString& file) {
  QFileInfo info(file);
  if (info.exists()) return info.isFile() && info.isWritable();
  QString folder = info.absolutePath();
  while (true) {
    const QFileInfo above(folder);
    if (above.exists()) return above.isDir() && above.isWritable();
    const QString parent = above.absolutePath();
    if (parent == folder) return false;
    folder = parent;
  }
}

// Only a folder of ours that is not a link is made private: changing another's is not ours.
void makeFolderPrivate(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.exists()) QDir().mkpath(folder);
  if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) QFile::setPermissions(folder, kOwnerOnlyFolder);
}

}  // namespace

std::unique_ptr<QSettings> open_settings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QUtf8StringView(kApplicationId).toString(), "growdeck");
}

QString settings_problem(const QSettings& settings) {
  const QString file = settings.fileName();
  switch (settings.status()) {
    case QSettings::FormatError:
      return "The settings file " + file + " cannot be understood: Growdeck runs with its defaults.";
    case QSettings::AccessError:
      // Reading failed when nothing was changed yet, else a write did.
      if (const QFileInfo info(file); info.exists() && (!info.isReadable() || info.isDir())) {
        return "The settings file " + file + " cannot be read: Growdeck runs with its defaults, and keeps no change.";
      }
      return "The settings file " + file + " cannot be written: changes last until Growdeck ends.";
    case QSettings::NoError: break;
  }
  if (!writable(file)) return "The settings file " + file + " cannot be written: changes last until Growdeck ends.";
  return {};
}

void write_settings(QSettings& settings) {
  const QString file = settings.fileName();
  makeFolderPrivate(QFileInfo(file).absolutePath());
  if (QFileInfo(file).isSymLink()) {
    // Written through, the link's target would be left holding only our lines. Every value is
    // set again so that the new file holds them all, not only the latest changes.
    const QStringList keys = settings.allKeys();
    QList<QVariant> values;
    for (const QString& key : keys) values.append(settings.value(key));
    QFile::remove(file);
    for (qsizetype i = 0; i < keys.size(); ++i) settings.setValue(keys[i], values[i]);
  }
  settings.sync();
  const QFileInfo written(file);
  if (written.isFile() && !written.isSymLink()) QFile::setPermissions(file, kOwnerOnlyFile);
}

bool read_flag(const QSettings& settings, const QString& key, bool fallback) {
  const QVariant value = settings.value(key);
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // The file holds text: only the words a flag is written as are one.
  const QString text = value.toString().trimmed().toLower();
  if (value.typeId() == QMetaType::QString && (text == "true" || text == "false")) return text == "true";
  return fallback;
}

void save_settings(HostApp& app) {
  if (!app.settings) return;
  write_settings(*app.settings);
  tell_settings_problem(app);
}

void tell_settings_problem(HostApp& app) {
  if (!app.settings) return;
  const QString problem = settings_problem(*app.settings);
  // On standard error too, once for each new reason, as the saved game's troubles are.
  static QString said;
  if (!problem.isEmpty() && problem != said) std::cerr << "growdeck: " << problem.toStdString() << std::endl;
  said = problem;
  if (app.window) {
    if (problem.isEmpty()) {
      app.window->notes().hide(kSettingsNoteId);
    } else {
      app.window->notes().show(kSettingsNoteId, "Settings are not kept: see Settings in the menu");
    }
  }
  if (app.settingsWindow) app.settingsWindow->refresh();
}

}  // namespace growdeck
