#include "host/emoji_font.h"

#include <QFontDatabase>
#include <QStringList>

// The family only, an inline constant: the host does not link the view.
#include "view/canvas_text.h"

namespace growdeck {

bool emoji_font_installed() { return QFontDatabase::families().contains(kEmojiFontFamily); }

}  // namespace growdeck
