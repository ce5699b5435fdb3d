#include "farm/crop_catalogue.h"

#include <array>
#include <unordered_map>

namespace growdeck {

namespace {

// Emoji are written as code points so that the bytes cannot drift with an editor's font.
constexpr std::array<Crop, kCropCount> kCatalogue{{
    {"apple", "\U0001F34E", "fruit", "common", 2, "#FF3B30"},
    {"orange", "\U0001F34A", "fruit", "common", 2, "#FF9500"},
    {"lemon", "\U0001F34B", "fruit", "common", 2, "#FFCC00"},
    {"grape", "\U0001F347", "fruit", "common", 2, "#AF52DE"},
    {"peach", "\U0001F351", "fruit", "common", 2, "#FFAA85"},
    {"cherry", "\U0001F352", "fruit", "common", 2, "#FF2D55"},
    {"green_apple", "\U0001F34F", "fruit", "common", 2, "#7EC850"},
    {"pear", "\U0001F350", "fruit", "common", 2, "#A8D86E"},
    {"banana", "\U0001F34C", "fruit", "common", 2, "#FFE066"},
    {"tomato", "\U0001F345", "fruit", "common", 2, "#FF4444"},
    {"corn", "\U0001F33D", "fruit", "common", 2, "#FFD700"},
    {"carrot", "\U0001F955", "fruit", "common", 2, "#FF8C42"},
    {"potato", "\U0001F954", "fruit", "common", 2, "#C4A265"},
    {"broccoli", "\U0001F966", "fruit", "common", 2, "#3B8C3B"},
    {"cucumber", "\U0001F952", "fruit", "common", 2, "#6BBF59"},
    {"chicken", "\U0001F414", "animal", "common", 2, "#FFD700"},
    {"pig", "\U0001F437", "animal", "common", 2, "#FFB6C1"},
    {"cow", "\U0001F42E", "animal", "common", 2, "#D2B48C"},
    {"sheep", "\U0001F411", "animal", "common", 2, "#F5F5DC"},
    {"duck", "\U0001F986", "animal", "common", 2, "#5BBF5B"},
    {"frog", "\U0001F438", "animal", "common", 2, "#4CAF50"},
    {"hamster", "\U0001F439", "animal", "common", 2, "#E8B86C"},
    {"chick", "\U0001F423", "animal", "common", 2, "#FFE066"},
    {"snail", "\U0001F40C", "animal", "common", 2, "#C49A6C"},
    {"ladybug", "\U0001F41E", "animal", "common", 2, "#FF3B30"},
    {"mouse", "\U0001F42D", "animal", "common", 2, "#B0B0B0"},
    {"ant", "\U0001F41C", "animal", "common", 2, "#654321"},
    {"fish", "\U0001F41F", "animal", "common", 2, "#60A5FA"},
    {"hatching", "\U0001F425", "animal", "common", 2, "#FFE066"},
    {"eggplant", "\U0001F346", "fruit", "common", 2, "#7B3FA0"},
    {"strawberry", "\U0001F353", "fruit", "uncommon", 0.8, "#FF6B81"},
    {"watermelon", "\U0001F349", "fruit", "uncommon", 0.8, "#2ECC71"},
    {"kiwi", "\U0001F95D", "fruit", "uncommon", 0.8, "#7AB648"},
    {"melon", "\U0001F348", "fruit", "uncommon", 0.8, "#A8D86E"},
    {"coconut", "\U0001F965", "fruit", "uncommon", 0.8, "#F5F5DC"},
    {"avocado", "\U0001F951", "fruit", "uncommon", 0.8, "#568203"},
    {"chili", "\U0001F336\uFE0F", "fruit", "uncommon", 0.8, "#FF2D00"},
    {"mushroom", "\U0001F344", "fruit", "uncommon", 0.8, "#CD853F"},
    {"chestnut", "\U0001F330", "fruit", "uncommon", 0.8, "#8B4513"},
    {"peanut", "\U0001F95C", "fruit", "uncommon", 0.8, "#D4A574"},
    {"sweet_potato", "\U0001F360", "fruit", "uncommon", 0.8, "#E07C3E"},
    {"garlic", "\U0001F9C5", "fruit", "uncommon", 0.8, "#F5F5DC"},
    {"cat", "\U0001F431", "animal", "uncommon", 0.8, "#FFA07A"},
    {"dog", "\U0001F436", "animal", "uncommon", 0.8, "#DEB887"},
    {"rabbit", "\U0001F430", "animal", "uncommon", 0.8, "#FFC0CB"},
    {"butterfly", "\U0001F98B", "animal", "uncommon", 0.8, "#E879F9"},
    {"bee", "\U0001F41D", "animal", "uncommon", 0.8, "#FFD700"},
    {"turtle", "\U0001F422", "animal", "uncommon", 0.8, "#2ECC71"},
    {"penguin", "\U0001F427", "animal", "uncommon", 0.8, "#2C3E50"},
    {"owl", "\U0001F989", "animal", "uncommon", 0.8, "#A0522D"},
    {"bear", "\U0001F43B", "animal", "uncommon", 0.8, "#8B4513"},
    {"koala", "\U0001F428", "animal", "uncommon", 0.8, "#A0A0A0"},
    {"tiger", "\U0001F42F", "animal", "uncommon", 0.8, "#FF8C00"},
    {"lion", "\U0001F981", "animal", "uncommon", 0.8, "#DAA520"},
    {"wolf", "\U0001F43A", "animal", "uncommon", 0.8, "#708090"},
    {"hedgehog", "\U0001F994", "animal", "uncommon", 0.8, "#C49A6C"},
    {"dolphin", "\U0001F42C", "animal", "uncommon", 0.8, "#4A90D9"},
    {"tropical_fish", "\U0001F420", "animal", "uncommon", 0.8, "#FF6B6B"},
    {"monkey", "\U0001F435", "animal", "uncommon", 0.8, "#C49A6C"},
    {"horse", "\U0001F434", "animal", "uncommon", 0.8, "#8B4513"},
    {"deer", "\U0001F98C", "animal", "uncommon", 0.8, "#CD853F"},
    {"gorilla", "\U0001F98D", "animal", "uncommon", 0.8, "#555555"},
    {"boar", "\U0001F417", "animal", "uncommon", 0.8, "#8B6914"},
    {"whale", "\U0001F433", "animal", "uncommon", 0.8, "#4A90D9"},
    {"crab", "\U0001F980", "animal", "uncommon", 0.8, "#FF4500"},
    {"mango", "\U0001F96D", "fruit", "rare", 0.2, "#FFB347"},
    {"pineapple", "\U0001F34D", "fruit", "rare", 0.2, "#FFD700"},
    {"blueberry", "\U0001FAD0", "fruit", "rare", 0.2, "#6366F1"},
    {"parrot", "\U0001F99C", "animal", "rare", 0.2, "#2ECC71"},
    {"octopus", "\U0001F419", "animal", "rare", 0.2, "#E879F9"},
    {"shark", "\U0001F988", "animal", "rare", 0.2, "#708090"},
    {"eagle", "\U0001F985", "animal", "rare", 0.2, "#8B6914"},
    {"crocodile", "\U0001F40A", "animal", "rare", 0.2, "#4A7C4B"},
    {"elephant", "\U0001F418", "animal", "rare", 0.2, "#A0A0A0"},
    {"giraffe", "\U0001F992", "animal", "rare", 0.2, "#DAA520"},
    {"kangaroo", "\U0001F998", "animal", "rare", 0.2, "#C49A6C"},
    {"otter", "\U0001F9A6", "animal", "rare", 0.2, "#8B6914"},
    {"sloth", "\U0001F9A5", "animal", "rare", 0.2, "#A0522D"},
    {"camel", "\U0001F42A", "animal", "rare", 0.2, "#DAA520"},
    {"bat", "\U0001F987", "animal", "rare", 0.2, "#2C3E50"},
    {"snake", "\U0001F40D", "animal", "rare", 0.2, "#4CAF50"},
    {"lizard", "\U0001F98E", "animal", "rare", 0.2, "#7AB648"},
    {"scorpion", "\U0001F982", "animal", "rare", 0.2, "#2C2C2C"},
    {"swan", "\U0001F9A2", "animal", "rare", 0.2, "#F5F5F5"},
    {"lobster", "\U0001F99E", "animal", "rare", 0.2, "#FF3B30"},
    {"squid", "\U0001F991", "animal", "rare", 0.2, "#E879F9"},
    {"beaver", "\U0001F9AB", "animal", "rare", 0.2, "#8B4513"},
    {"zebra", "\U0001F993", "animal", "rare", 0.2, "#333333"},
    {"leopard", "\U0001F406", "animal", "rare", 0.2, "#DAA520"},
    {"bison", "\U0001F9AC", "animal", "rare", 0.2, "#654321"},
    {"fox", "\U0001F98A", "animal", "legendary", 0.1, "#FF8C00"},
    {"unicorn", "\U0001F984", "animal", "legendary", 0.1, "#E879F9"},
    {"dragon", "\U0001F409", "animal", "legendary", 0.1, "#EF4444"},
    {"panda", "\U0001F43C", "animal", "legendary", 0.1, "#E5E7EB"},
    {"flamingo", "\U0001F9A9", "animal", "legendary", 0.1, "#FF69B4"},
    {"peacock", "\U0001F99A", "animal", "legendary", 0.1, "#00CED1"},
    {"dodo", "\U0001F9A4", "animal", "legendary", 0.1, "#A0522D"},
    {"orangutan", "\U0001F9A7", "animal", "legendary", 0.1, "#FF6347"},
    {"hippo", "\U0001F99B", "animal", "legendary", 0.1, "#A0A0B0"},
    {"rhino", "\U0001F98F", "animal", "legendary", 0.1, "#808080"},
}};

// Rarest first. A common ripe plot glows red rather than the panel's grey, which would read
// as a withered one.
constexpr std::array<Rarity, 4> kRarities{{
    {"legendary", "Legendary", "#F59E0B", "#F59E0B"},
    {"rare", "Rare", "#60A5FA", "#60A5FA"},
    {"uncommon", "Uncommon", "#4ADE80", "#4ADE80"},
    {"common", "Common", "#B0B0B0", "#FF6B6B"},
}};

// Looked up for every ripe plot in every frame, so a hash index rather than a walk.
const std::unordered_map<std::string_view, std::size_t>& catalogueIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, std::size_t> byId;
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) byId.emplace(kCatalogue[i].id, i);
    return byId;
  }();
  return index;
}

// Added once in catalogue order, as the draw walks it, so that rounding matches the walk.
double totalWeight() {
  static const double total = [] {
    double sum = 0;
    for (const auto& crop : kCatalogue) sum += crop.weight;
    return sum;
  }();
  return total;
}

}  // namespace

std::span<const Crop> cropCatalogue() { return kCatalogue; }

const Crop* cropsById(std::string_view id) {
  const auto& index = catalogueIndex();
  const auto found = index.find(id);
  return found == index.end() ? nullptr : &kCatalogue[found->second];
}

std::span<const Rarity> rarities() { return kRarities; }

const Rarity* rarityById(std::string_view id) {
  for (const auto& entry : kRarities) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

int rarityRank(std::string_view id) {
  const Rarity* rarity = rarityById(id);
  return rarity == nullptr ? 0 : static_cast<int>(kRarities.end() - rarity);
}

std::string_view cropBurstColors(std::string_view id) {
  const Crop* crop = cropsById(id);
  return crop == nullptr ? kDefaultBurstColor : crop->burstColor;
}

const Crop& pickCrop(const UniformRandom& random) {
  double r = random() * totalWeight();
  for (const auto& crop : kCatalogue) {
    r -= crop.weight;
    if (r <= 0) return crop;
  }
  // Only reachable through rounding at the very top of the range.
  return kCatalogue.front();
}

}  // namespace growdeck
