#include "host/settings_file.h"

#include <QSettings>

#include "shell/application_id.h"

namespace growdeck {

std::unique_ptr<QSettings> open_settings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QUtf8StringView(kApplicationId).toString(), "growdeck");
}

}  // namespace growdeck
