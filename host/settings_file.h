#pragma once

#include <memory>

#include <QString>

class QSettings;

namespace growdeck {

struct HostApp;

// The program's own settings and the window's place, kept apart from the saved game in
// $XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf.
std::unique_ptr<QSettings> open_settings();

// What keeps the settings file from being read or written, in words for the Settings window;
// empty when nothing does. Growdeck runs on either way, with the defaults or with changes
// that last until it ends.
QString settings_problem(const QSettings& settings);

// Writes the settings to their file with the saved game's privacy: the folder 0700, the file
// 0600. A link in the file's place is replaced by a file of its own, never written through.
void write_settings(QSettings& settings);

// A yes-or-no setting: a value that is not one (of another type, or unreadable) takes
// `fallback`, rather than reading as no.
bool read_flag(const QSettings& settings, const QString& key, bool fallback);

// write_settings, then tell_settings_problem: for every handler that changes a setting.
void save_settings(HostApp& app);

// Shows in the window, as a note, that the settings are not kept, or takes the note away,
// and brings an open Settings window up to date.
void tell_settings_problem(HostApp& app);

inline const QString kSettingsNoteId = QStringLiteral("settings");

}  // namespace growdeck
