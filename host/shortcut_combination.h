#pragma once

#include <optional>
#include <string>

#include <QKeyCombination>
#include <QString>

#include "host/global_shortcut.h"

namespace growdeck {

// The combination a user recorded, or why it cannot be the toggle shortcut: it needs Super,
// Ctrl or Alt (a plain or shifted key would be taken from typing everywhere), and a letter,
// digit, function key or the space bar.
std::optional<ShortcutCombination> combinationFromKeys(QKeyCombination keys, std::string& whyNot);

// The settings file keeps a recorded combination by its name; reading it back gives the
// combination, or nothing for a text that names none.
std::optional<ShortcutCombination> combinationFromName(const QString& name);

// The combination in the freedesktop shortcut syntax a GlobalShortcuts portal takes as the
// preferred trigger: xkbcommon modifier names (Super is LOGO) and the key's keysym on the
// keyboard's base level, "LOGO+SHIFT+k" for Super+Shift+K.
std::string portalTrigger(const ShortcutCombination& combination);

}  // namespace growdeck
