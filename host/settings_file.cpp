#include "host/settings_file.h"

#include <QSettings>

namespace growdeck {

std::unique_ptr<QSettings> open_settings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "com.quillmoss.growdeck",
                                     "growdeck");
}

}  // namespace growdeck
