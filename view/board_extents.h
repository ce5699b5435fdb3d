#pragma once

#include <algorithm>

#include "farm/board_layout.h"

namespace growdeck {

inline constexpr double kTileWidth = 64;
inline constexpr double kTileHeight = 32;
inline constexpr double kBoardMargin = 16;
// The height of the tallest farm stage, a fruiting plot: the room kept above the plane.
inline constexpr double kTallestStageHeight = 26;

struct BoardExtents {
  double width = 0;
  double height = 0;
  double originX = 0;
  double originY = 0;
};

// The surface that holds the whole board with its margin, and where the plane origin lands on
// it; s is the orientation sign, +1 or -1. Every row of the layout is kBoardRowWidth wide.
constexpr BoardExtents computeExtents(double tileW, double tileH, double margin, int s) {
  const double rows = kBoardRows;
  const double a = -rows * s;
  const double b = kBoardRowWidth * s;
  const double minX = std::min(a, b) * tileW / 2;
  const double maxX = std::max(a, b) * tileW / 2;
  const double minY = -kTallestStageHeight;
  const double maxY = (kBoardRowWidth + rows) * tileH / 2;
  return {maxX - minX + 2 * margin, maxY - minY + 2 * margin, margin - minX, margin - minY};
}

inline constexpr BoardExtents kUnflippedExtents = computeExtents(kTileWidth, kTileHeight, kBoardMargin, 1);
// The board surface always has the unflipped extents.
inline constexpr double kBoardWidth = kUnflippedExtents.width;
inline constexpr double kBoardHeight = kUnflippedExtents.height;
inline constexpr double kOriginXUnflipped = kUnflippedExtents.originX;
inline constexpr double kOriginXFlipped = computeExtents(kTileWidth, kTileHeight, kBoardMargin, -1).originX;
inline constexpr double kOriginY = kUnflippedExtents.originY;

}  // namespace growdeck
