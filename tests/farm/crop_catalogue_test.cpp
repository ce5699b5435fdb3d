#include "farm/crop_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace growdeck {
namespace {

std::vector<std::uint32_t> codePoints(std::string_view utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

TEST(CropCatalogue, RaritiesHoldTheirCountsWeightsAndCategories) {
  struct Expected {
    int fruit = 0, animal = 0;
    double weight = 0;
  };
  const std::map<std::string_view, Expected> expected{
      {"common", {16, 14, 2}}, {"uncommon", {12, 23, 0.8}}, {"rare", {3, 22, 0.2}}, {"legendary", {0, 10, 0.1}}};
  std::map<std::string_view, Expected> seen;
  std::set<std::string_view> ids;
  for (const auto& crop : cropCatalogue()) {
    ids.insert(crop.id);
    auto& tally = seen[crop.rarity];
    (crop.category == "fruit" ? tally.fruit : tally.animal) += 1;
    EXPECT_TRUE(crop.category == "fruit" || crop.category == "animal") << crop.id;
    EXPECT_EQ(crop.weight, expected.at(crop.rarity).weight) << crop.id;
  }
  EXPECT_EQ(cropCatalogue().size(), 100u);
  EXPECT_EQ(ids.size(), 100u);
  for (const auto& [rarity, counts] : expected) {
    EXPECT_EQ(seen[rarity].fruit, counts.fruit) << rarity;
    EXPECT_EQ(seen[rarity].animal, counts.animal) << rarity;
  }
}

TEST(CropCatalogue, EntriesAndCodePoints) {
  struct Case {
    std::size_t position;
    std::string_view id;
    std::vector<std::uint32_t> emoji;
  };
  const Case cases[] = {
      {0, "apple", {0x1F34E}},         {6, "green_apple", {0x1F34F}}, {22, "chick", {0x1F423}},
      {28, "hatching", {0x1F425}},     {29, "eggplant", {0x1F346}},   {36, "chili", {0x1F336, 0xFE0F}},
      {40, "sweet_potato", {0x1F360}}, {41, "garlic", {0x1F9C5}},     {57, "tropical_fish", {0x1F420}},
      {67, "blueberry", {0x1FAD0}},    {89, "bison", {0x1F9AC}},      {99, "rhino", {0x1F98F}},
  };
  for (const auto& c : cases) {
    const Crop& crop = cropCatalogue()[c.position];
    EXPECT_EQ(crop.id, c.id);
    EXPECT_EQ(codePoints(crop.emoji), c.emoji) << c.id;
  }
  int twoCodePoints = 0;
  for (const auto& crop : cropCatalogue()) twoCodePoints += codePoints(crop.emoji).size() == 2;
  EXPECT_EQ(twoCodePoints, 1);
}

TEST(CropCatalogue, LookupsAndColours) {
  ASSERT_NE(cropsById("dragon"), nullptr);
  EXPECT_EQ(cropsById("dragon")->rarity, "legendary");
  EXPECT_EQ(cropsById("grapefruit"), nullptr);
  EXPECT_EQ(cropsById(""), nullptr);
  EXPECT_EQ(cropBurstColors("orange"), "#FF9500");
  EXPECT_EQ(cropBurstColors("rhino"), "#808080");
  EXPECT_EQ(cropBurstColors("grapefruit"), "#FF3B30");
  const auto panelColor = [](std::string_view id) {
    const Rarity* rarity = rarityById(id);
    return rarity != nullptr ? rarity->panelColor : std::string_view{};
  };
  EXPECT_EQ(panelColor("common"), "#B0B0B0");
  EXPECT_EQ(panelColor("uncommon"), "#4ADE80");
  EXPECT_EQ(panelColor("rare"), "#60A5FA");
  EXPECT_EQ(panelColor("legendary"), "#F59E0B");
  EXPECT_EQ(panelColor("mythic"), "");
  EXPECT_EQ(rarityById("common")->ripeColor, "#FF6B6B");
  EXPECT_EQ(rarityById("rare")->ripeColor, "#60A5FA");
  ASSERT_EQ(rarities().size(), 4u);
  EXPECT_EQ(rarities().front().displayName, "Legendary");
  EXPECT_EQ(rarities().back().id, "common");
}

// The stats panel's "rarest find" and the board's ripe colour look every crop's rarity up.
TEST(CropCatalogue, EveryCropHasAKnownRarityRankedByTheListedOrder) {
  for (const Crop& crop : cropCatalogue()) EXPECT_NE(rarityById(crop.rarity), nullptr) << crop.id;
  int previous = 0;
  for (auto it = rarities().rbegin(); it != rarities().rend(); ++it) {
    EXPECT_EQ(rarityRank(it->id), previous + 1) << it->id;
    previous = rarityRank(it->id);
  }
  EXPECT_GT(rarityRank("legendary"), rarityRank("rare"));
  EXPECT_GT(rarityRank("uncommon"), rarityRank("common"));
  EXPECT_EQ(rarityRank("mythic"), 0);
}

TEST(PickCrop, WalksTheCatalogueByWeight) {
  struct Case {
    double u;
    std::string_view id;
  };
  // Cumulative weights: apple ends at 2/94, the commons at 60/94, the uncommons at 88/94.
  const Case cases[] = {
      {0.0, "apple"},
      {1.0 / 94, "apple"},
      {2.5 / 94, "orange"},
      {59.9 / 94, "eggplant"},
      {60.1 / 94, "strawberry"},
      {88.1 / 94, "mango"},
      {93.95 / 94, "rhino"},
      {std::nextafter(1.0, 0.0), "rhino"},
  };
  for (const auto& c : cases) {
    const UniformRandom random = [u = c.u] { return u; };
    EXPECT_EQ(pickCrop(random).id, c.id) << "u = " << c.u;
  }
}

TEST(PickCrop, FallsBackToTheFirstCropWhenTheWalkRunsOut) {
  const UniformRandom beyondRange = [] { return 1.5; };
  EXPECT_EQ(pickCrop(beyondRange).id, "apple");
}

TEST(PickCrop, DrawsReachTheirShares) {
  std::mt19937 engine(20240611);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const UniformRandom random = [&] { return uniform(engine); };
  constexpr int kDraws = 400000;
  std::map<std::string_view, int> byRarity;
  std::map<std::string_view, int> byCrop;
  for (int i = 0; i < kDraws; ++i) {
    const Crop& crop = pickCrop(random);
    ++byRarity[crop.rarity];
    ++byCrop[crop.id];
  }
  const std::map<std::string_view, double> shares{
      {"common", 60.0 / 94}, {"uncommon", 28.0 / 94}, {"rare", 5.0 / 94}, {"legendary", 1.0 / 94}};
  for (const auto& [rarity, share] : shares) {
    EXPECT_NEAR(static_cast<double>(byRarity[rarity]) / kDraws, share, 0.005) << rarity;
  }
  // Every crop of one rarity comes up about equally often: within 15 % of its expected count
  // (the rarest, at about 425 draws each, sit some three standard deviations inside that).
  for (const auto& crop : cropCatalogue()) {
    const double expected = kDraws * crop.weight / 94;
    EXPECT_NEAR(byCrop[crop.id], expected, 0.15 * expected) << crop.id;
  }
}

}  // namespace
}  // namespace growdeck
