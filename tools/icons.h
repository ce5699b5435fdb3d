#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

namespace growdeck {

// The menu-bar figure: a white sprout in a pot on 44 × 44 transparent pixels, only alpha
// varying, filling x 4..39 and y 4..41.
QImage trayIcon();

// The application icon at any square size: a rounded green square holding an outlined
// green sprout with two leaves in a white pot.
QImage applicationIcon(int size);

std::vector<std::uint8_t> encodePng(const QImage& image);
// Windows icon: PNG images at 16, 32, 48 and 256 pixels.
std::vector<std::uint8_t> encodeIco(const std::vector<QImage>& images);
// macOS icon family: PNG images at 16, 32, 64, 128, 256 and 512 pixels.
std::vector<std::uint8_t> encodeIcns(const std::vector<QImage>& images);

}  // namespace growdeck
