#pragma once

#include <optional>
#include <string>

#include <QString>

#include "host/global_shortcut.h"

namespace growdeck {

struct HostApp;

// The toggle shortcut the settings file names, or the default Super+Shift+K.
ShortcutCombination saved_shortcut(const HostApp& app);

// Why the shortcut the settings file holds is not the one in use, for the Settings window;
// empty when there is none or it is used.
QString saved_shortcut_problem(const HostApp& app);

// Grabs the new combination for the toggle and, once it is held, lets the old one go and keeps
// the choice in the settings file. On failure the old shortcut stays and the reason is returned.
std::optional<std::string> change_shortcut(HostApp& app, const ShortcutCombination& combination);

}  // namespace growdeck
