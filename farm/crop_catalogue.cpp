#include "farm/crop_catalogue.h"

#include <array>
#include <unordered_map>

namespace growdeck {

namespace {

// Emoji are written as code points so that the bytes cannot drift with an editor's font.
constexpr std::array<Crop, kCropCount> kCatalogue{{
    {"apple", "\U0001F34E", "fruit", "common", 2},
    {"orange", "\U0001F34A", "fruit", "common", 2},
    {"lemon", "\U0001F34B", "fruit", "common", 2},
    {"grape", "\U0001F347", "fruit", "common", 2},
    {"peach", "\U0001F351", "fruit", "common", 2},
    {"cherry", "\U0001F352", "fruit", "common", 2},
    {"green_apple", "\U0001F34F", "fruit", "common", 2},
    {"pear", "\U0001F350", "fruit", "common", 2},
    {"banana", "\U0001F34C", "fruit", "common", 2},
    {"tomato", "\U0001F345", "fruit", "common", 2},
    {"corn", "\U0001F33D", "fruit", "common", 2},
    {"carrot", "\U0001F955", "fruit", "common", 2},
    {"potato", "\U0001F954", "fruit", "common", 2},
    {"broccoli", "\U0001F966", "fruit", "common", 2},
    {"cucumber", "\U0001F952", "fruit", "common", 2},
    {"chicken", "\U0001F414", "animal", "common", 2},
    {"pig", "\U0001F437", "animal", "common", 2},
    {"cow", "\U0001F42E", "animal", "common", 2},
    {"sheep", "\U0001F411", "animal", "common", 2},
    {"duck", "\U0001F986", "animal", "common", 2},
    {"frog", "\U0001F438", "animal", "common", 2},
    {"hamster", "\U0001F439", "animal", "common", 2},
    {"chick", "\U0001F423", "animal", "common", 2},
    {"snail", "\U0001F40C", "animal", "common", 2},
    {"ladybug", "\U0001F41E", "animal", "common", 2},
    {"mouse", "\U0001F42D", "animal", "common", 2},
    {"ant", "\U0001F41C", "animal", "common", 2},
    {"fish", "\U0001F41F", "animal", "common", 2},
    {"hatching", "\U0001F425", "animal", "common", 2},
    {"eggplant", "\U0001F346", "fruit", "common", 2},
    {"strawberry", "\U0001F353", "fruit", "uncommon", 0.8},
    {"watermelon", "\U0001F349", "fruit", "uncommon", 0.8},
    {"kiwi", "\U0001F95D", "fruit", "uncommon", 0.8},
    {"melon", "\U0001F348", "fruit", "uncommon", 0.8},
    {"coconut", "\U0001F965", "fruit", "uncommon", 0.8},
    {"avocado", "\U0001F951", "fruit", "uncommon", 0.8},
    {"chili", "\U0001F336\uFE0F", "fruit", "uncommon", 0.8},
    {"mushroom", "\U0001F344", "fruit", "uncommon", 0.8},
    {"chestnut", "\U0001F330", "fruit", "uncommon", 0.8},
    {"peanut", "\U0001F95C", "fruit", "uncommon", 0.8},
    {"sweet_potato", "\U0001F360", "fruit", "uncommon", 0.8},
    {"garlic", "\U0001F9C5", "fruit", "uncommon", 0.8},
    {"cat", "\U0001F431", "animal", "uncommon", 0.8},
    {"dog", "\U0001F436", "animal", "uncommon", 0.8},
    {"rabbit", "\U0001F430", "animal", "uncommon", 0.8},
    {"butterfly", "\U0001F98B", "animal", "uncommon", 0.8},
    {"bee", "\U0001F41D", "animal", "uncommon", 0.8},
    {"turtle", "\U0001F422", "animal", "uncommon", 0.8},
    {"penguin", "\U0001F427", "animal", "uncommon", 0.8},
    {"owl", "\U0001F989", "animal", "uncommon", 0.8},
    {"bear", "\U0001F43B", "animal", "uncommon", 0.8},
    {"koala", "\U0001F428", "animal", "uncommon", 0.8},
    {"tiger", "\U0001F42F", "animal", "uncommon", 0.8},
    {"lion", "\U0001F981", "animal", "uncommon", 0.8},
    {"wolf", "\U0001F43A", "animal", "uncommon", 0.8},
    {"hedgehog", "\U0001F994", "animal", "uncommon", 0.8},
    {"dolphin", "\U0001F42C", "animal", "uncommon", 0.8},
    {"tropical_fish", "\U0001F420", "animal", "uncommon", 0.8},
    {"monkey", "\U0001F435", "animal", "uncommon", 0.8},
    {"horse", "\U0001F434", "animal", "uncommon", 0.8},
    {"deer", "\U0001F98C", "animal", "uncommon", 0.8},
    {"gorilla", "\U0001F98D", "animal", "uncommon", 0.8},
    {"boar", "\U0001F417", "animal", "uncommon", 0.8},
    {"whale", "\U0001F433", "animal", "uncommon", 0.8},
    {"crab", "\U0001F980", "animal", "uncommon", 0.8},
    {"mango", "\U0001F96D", "fruit", "rare", 0.2},
    {"pineapple", "\U0001F34D", "fruit", "rare", 0.2},
    {"blueberry", "\U0001FAD0", "fruit", "rare", 0.2},
    {"parrot", "\U0001F99C", "animal", "rare", 0.2},
    {"octopus", "\U0001F419", "animal", "rare", 0.2},
    {"shark", "\U0001F988", "animal", "rare", 0.2},
    {"eagle", "\U0001F985", "animal", "rare", 0.2},
    {"crocodile", "\U0001F40A", "animal", "rare", 0.2},
    {"elephant", "\U0001F418", "animal", "rare", 0.2},
    {"giraffe", "\U0001F992", "animal", "rare", 0.2},
    {"kangaroo", "\U0001F998", "animal", "rare", 0.2},
    {"otter", "\U0001F9A6", "animal", "rare", 0.2},
    {"sloth", "\U0001F9A5", "animal", "rare", 0.2},
    {"camel", "\U0001F42A", "animal", "rare", 0.2},
    {"bat", "\U0001F987", "animal", "rare", 0.2},
    {"snake", "\U0001F40D", "animal", "rare", 0.2},
    {"lizard", "\U0001F98E", "animal", "rare", 0.2},
    {"scorpion", "\U0001F982", "animal", "rare", 0.2},
    {"swan", "\U0001F9A2", "animal", "rare", 0.2},
    {"lobster", "\U0001F99E", "animal", "rare", 0.2},
    {"squid", "\U0001F991", "animal", "rare", 0.2},
    {"beaver", "\U0001F9AB", "animal", "rare", 0.2},
    {"zebra", "\U0001F993", "animal", "rare", 0.2},
    {"leopard", "\U0001F406", "animal", "rare", 0.2},
    {"bison", "\U0001F9AC", "animal", "rare", 0.2},
    {"fox", "\U0001F98A", "animal", "legendary", 0.1},
    {"unicorn", "\U0001F984", "animal", "legendary", 0.1},
    {"dragon", "\U0001F409", "animal", "legendary", 0.1},
    {"panda", "\U0001F43C", "animal", "legendary", 0.1},
    {"flamingo", "\U0001F9A9", "animal", "legendary", 0.1},
    {"peacock", "\U0001F99A", "animal", "legendary", 0.1},
    {"dodo", "\U0001F9A4", "animal", "legendary", 0.1},
    {"orangutan", "\U0001F9A7", "animal", "legendary", 0.1},
    {"hippo", "\U0001F99B", "animal", "legendary", 0.1},
    {"rhino", "\U0001F98F", "animal", "legendary", 0.1},
}};

// Burst colour of each crop, in catalogue order.
constexpr std::array<std::string_view, kCropCount> kBurstColors{{
    "#FF3B30",  // apple
    "#FF9500",  // orange
    "#FFCC00",  // lemon
    "#AF52DE",  // grape
    "#FFAA85",  // peach
    "#FF2D55",  // cherry
    "#7EC850",  // green_apple
    "#A8D86E",  // pear
    "#FFE066",  // banana
    "#FF4444",  // tomato
    "#FFD700",  // corn
    "#FF8C42",  // carrot
    "#C4A265",  // potato
    "#3B8C3B",  // broccoli
    "#6BBF59",  // cucumber
    "#FFD700",  // chicken
    "#FFB6C1",  // pig
    "#D2B48C",  // cow
    "#F5F5DC",  // sheep
    "#5BBF5B",  // duck
    "#4CAF50",  // frog
    "#E8B86C",  // hamster
    "#FFE066",  // chick
    "#C49A6C",  // snail
    "#FF3B30",  // ladybug
    "#B0B0B0",  // mouse
    "#654321",  // ant
    "#60A5FA",  // fish
    "#FFE066",  // hatching
    "#7B3FA0",  // eggplant
    "#FF6B81",  // strawberry
    "#2ECC71",  // watermelon
    "#7AB648",  // kiwi
    "#A8D86E",  // melon
    "#F5F5DC",  // coconut
    "#568203",  // avocado
    "#FF2D00",  // chili
    "#CD853F",  // mushroom
    "#8B4513",  // chestnut
    "#D4A574",  // peanut
    "#E07C3E",  // sweet_potato
    "#F5F5DC",  // garlic
    "#FFA07A",  // cat
    "#DEB887",  // dog
    "#FFC0CB",  // rabbit
    "#E879F9",  // butterfly
    "#FFD700",  // bee
    "#2ECC71",  // turtle
    "#2C3E50",  // penguin
    "#A0522D",  // owl
    "#8B4513",  // bear
    "#A0A0A0",  // koala
    "#FF8C00",  // tiger
    "#DAA520",  // lion
    "#708090",  // wolf
    "#C49A6C",  // hedgehog
    "#4A90D9",  // dolphin
    "#FF6B6B",  // tropical_fish
    "#C49A6C",  // monkey
    "#8B4513",  // horse
    "#CD853F",  // deer
    "#555555",  // gorilla
    "#8B6914",  // boar
    "#4A90D9",  // whale
    "#FF4500",  // crab
    "#FFB347",  // mango
    "#FFD700",  // pineapple
    "#6366F1",  // blueberry
    "#2ECC71",  // parrot
    "#E879F9",  // octopus
    "#708090",  // shark
    "#8B6914",  // eagle
    "#4A7C4B",  // crocodile
    "#A0A0A0",  // elephant
    "#DAA520",  // giraffe
    "#C49A6C",  // kangaroo
    "#8B6914",  // otter
    "#A0522D",  // sloth
    "#DAA520",  // camel
    "#2C3E50",  // bat
    "#4CAF50",  // snake
    "#7AB648",  // lizard
    "#2C2C2C",  // scorpion
    "#F5F5F5",  // swan
    "#FF3B30",  // lobster
    "#E879F9",  // squid
    "#8B4513",  // beaver
    "#333333",  // zebra
    "#DAA520",  // leopard
    "#654321",  // bison
    "#FF8C00",  // fox
    "#E879F9",  // unicorn
    "#EF4444",  // dragon
    "#E5E7EB",  // panda
    "#FF69B4",  // flamingo
    "#00CED1",  // peacock
    "#A0522D",  // dodo
    "#FF6347",  // orangutan
    "#A0A0B0",  // hippo
    "#808080",  // rhino
}};

constexpr std::array<Rarity, 4> kRarities{{
    {"legendary", "Legendary", "#F59E0B"},
    {"rare", "Rare", "#60A5FA"},
    {"uncommon", "Uncommon", "#4ADE80"},
    {"common", "Common", "#B0B0B0"},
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

std::string_view rarityColors(std::string_view rarity) {
  for (const auto& entry : kRarities) {
    if (entry.id == rarity) return entry.panelColor;
  }
  return {};
}

std::string_view cropBurstColors(std::string_view id) {
  const auto& index = catalogueIndex();
  const auto found = index.find(id);
  return found == index.end() ? kDefaultBurstColor : kBurstColors[found->second];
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
