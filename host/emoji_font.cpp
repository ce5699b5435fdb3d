#include "host/emoji_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace growdeck {

bool emoji_font_installed() {
  return QFontDatabase::families().contains(QString::fromUtf8(kEmojiFontFamily.data(), kEmojiFontFamily.size()));
}

}  // namespace growdeck
