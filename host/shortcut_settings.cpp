#include "host/shortcut_settings.h"

#include <iostream>

#include <QSettings>

#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/setup.h"
#include "host/shortcut_combination.h"
#include "shell/desktop_session.h"

namespace growdeck {
namespace {

const QString kShortcutKey = QStringLiteral("shortcut/toggle");
// As much of a saved shortcut's text as Settings shows: one that cannot be read may be long.
constexpr qsizetype kShownNameLength = 40;

}  // namespace

QString saved_shortcut_problem(const HostApp& app) {
  if (!app.settings || !app.settings->contains(kShortcutKey)) return {};
  const QVariant saved = app.settings->value(kShortcutKey);
  if (saved.typeId() == QMetaType::QString && combinationFromName(saved.toString())) return {};
  QString text = saved.toString();
  if (text.size() > kShownNameLength) text = text.left(kShownNameLength) + QChar(0x2026);
  return "The saved shortcut \"" + text + "\" cannot be used, so Growdeck uses " +
         QString::fromStdString(shortcutName(ShortcutCombination{})) + ". Record a new one to replace it.";
}

ShortcutCombination saved_shortcut(const HostApp& app) {
  if (!app.settings) return {};
  const auto saved = combinationFromName(app.settings->value(kShortcutKey).toString());
  // The default keeps to the physical K key whatever the layout.
  if (!saved || shortcutName(*saved) == shortcutName(ShortcutCombination{})) return {};
  return *saved;
}

std::optional<std::string> change_shortcut(HostApp& app, const ShortcutCombination& combination) {
  const bool same = shortcutName(combination) == shortcutName(app.shortcutCombination);
  if (same && app.shortcut) return std::nullopt;
  // Held by this very program already, the old grab would refuse the new one.
  if (same) app.shortcut.reset();
  std::string error;
  auto shortcut = GlobalShortcut::registerToggle([&app](ShortcutState state) { handle_shortcut(app, state); }, error,
                                                 combination);
  if (!shortcut) return error;
  app.shortcut = std::move(shortcut);
  app.shortcutCombination = combination;
  if (app.settings) {
    app.settings->setValue(kShortcutKey, QString::fromStdString(shortcutName(combination)));
    save_settings(app);
  }
  set_shortcut_problem(app, std::nullopt);
  // On Wayland the grab works only with focus: the desktop is asked for the new one too.
  if (isWaylandSession()) request_portal_shortcut(app, std::cerr);
  return std::nullopt;
}

}  // namespace growdeck
