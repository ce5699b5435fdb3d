#pragma once

#include <memory>

class QSettings;

namespace growdeck {

// The program's own settings and the window's place, kept apart from the saved game in
// $XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf.
std::unique_ptr<QSettings> open_settings();

}  // namespace growdeck
