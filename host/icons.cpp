#include "host/icons.h"

#include <QPixmap>

namespace growdeck {
namespace {

QImage compiledIn(const char* path) {
  return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage windowIconImage() { return compiledIn(":/icons/32x32.png"); }

QImage trayIconImage() { return compiledIn(":/icons/tray.png"); }

QIcon windowIcon() { return QIcon(QPixmap::fromImage(windowIconImage())); }

QIcon trayIcon() { return QIcon(QPixmap::fromImage(trayIconImage())); }

}  // namespace growdeck
