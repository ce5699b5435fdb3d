#pragma once

#include <QIcon>
#include <QImage>

namespace growdeck {

// The 32 × 32 window icon and the 44 × 44 white tray figure, compiled in from icons/.
QImage windowIconImage();
QImage trayIconImage();

// The tray figure with a dark ring around it, as the tray shows it: readable on light and dark
// panels alike.
QImage withDarkOutline(const QImage& figure);

QIcon windowIcon();
QIcon trayIcon();

}  // namespace growdeck
