#pragma once

#include <span>
#include <string_view>

#include "farm/model_ports.h"

namespace growdeck {

// One crop a plot can grow. Ids are stored in saved games and never change.
struct Crop {
  std::string_view id;
  std::string_view emoji;       // UTF-8; one code point, or two where a variation selector follows
  std::string_view category;    // "fruit" or "animal"
  std::string_view rarity;      // "common", "uncommon", "rare" or "legendary"
  double weight;                // draw weight, the same for every crop of one rarity
  std::string_view burstColor;  // #rrggbb: the particles of its harvest burst
};

inline constexpr std::size_t kCropCount = 100;

// The hundred crops in their fixed order: the draw walks it, the stats panel lists by it.
std::span<const Crop> cropCatalogue();

// nullptr for an id the catalogue lacks (an older saved game may hold one).
const Crop* cropsById(std::string_view id);

// One rarity as the user sees it. Colours are #rrggbb, read by the board and the stats panel
// alike, so that a rarity has one colour wherever it shows.
struct Rarity {
  std::string_view id;
  std::string_view displayName;
  std::string_view panelColor;  // the stats panel's text and collection segments
  std::string_view ripeColor;   // a ripe plot of a crop of this rarity, and its glow
};

// The four rarities in the order they are listed for the user: rarest first.
std::span<const Rarity> rarities();

// nullptr for a rarity outside the four.
const Rarity* rarityById(std::string_view id);

// Higher is rarer: 4 for the rarest of rarities(), 1 for the most common, 0 outside the four.
int rarityRank(std::string_view id);

// The colour of golden crops: their frame in the stats panel, their glow and ring on the board.
inline constexpr std::string_view kGoldColor = "#FFD700";

inline constexpr std::string_view kDefaultBurstColor = "#FF3B30";

// Colour of the particles of a crop's harvest burst; kDefaultBurstColor for an unknown id.
std::string_view cropBurstColors(std::string_view id);

// One crop drawn by weight with one number of `random`.
const Crop& pickCrop(const UniformRandom& random);

}  // namespace growdeck
