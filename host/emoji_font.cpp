#include "host/emoji_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace growdeck {

bool emoji_font_installed() { return QFontDatabase::families().contains(kEmojiFontFamily); }

}  // namespace growdeck
