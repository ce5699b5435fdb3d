#pragma once

#include <QIcon>
#include <QImage>

namespace growdeck {

// The 32 × 32 window icon and the 44 × 44 white tray figure, compiled in from icons/.
QImage windowIconImage();
QImage trayIconImage();

QIcon windowIcon();
QIcon trayIcon();

}  // namespace growdeck
