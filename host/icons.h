#pragma once

#include <QIcon>
#include <QImage>

namespace growdeck {

// The 32 × 32 window icon: a rounded green square holding a green sprout in a white pot.
QImage windowIconImage();
// The 44 × 44 tray figure: a white sprout in a pot on transparency, alpha only.
QImage trayIconImage();

QIcon windowIcon();
QIcon trayIcon();

}  // namespace growdeck
