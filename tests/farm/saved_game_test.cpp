/*
 * Tests the saved-game format through toJson and migrateGameState. A new game and a played game
 * must dump to the same text as the golden files, and playedGame builds the played one in memory
 * so that both writing and reading can be compared against the file. Loading also has to take
 * older layouts, such as fruitType and harvestsByFruit. Any member of the wrong type or out of
 * range falls back to its new-game value on its own. Counters held at kMaxSavedInteger must
 * survive more play and still load, and daily records are merged by date, sorted, and cut to
 * kMaxDailyStatsKept.
 */
#include "farm/saved_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "farm/daily_stats.h"
#include "farm/growth_rules.h"
#include "farm/harvest_rules.h"
#include "farm/new_game.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

using nlohmann::json;
using testing::readText;

const std::string kData = GROWDECK_FARM_TEST_DATA;

// The saved game of a golden store file, in its written form: dump() tells a count from a
// float and writes members in the file's byte order, so equal forms are equal records. How the
// store lays the text out is the store's own test.
std::string goldenGame(const std::string& file) {
  // at() throws when gameState is missing, so a broken golden file fails the test instead of being
  // compared as null.
  return json::parse(readText(kData + "/" + file)).at("gameState").dump();
}

// A copy of one new-game plot serves as the base of an expected cell, so each test states only the
// members it changes; at() throws for a key the layout lacks.
Cell newGameCell(const std::string& key) { return createInitialCells().at(key); }

// The game of played_game.json, built from the records rather than read.
GameState playedGame() {
  // Starts from a default-constructed state rather than createDefaultGameState, so it holds only
  // the two cells set below, as the golden file does.
  GameState state;
  Cell keyA = newGameCell("KeyA");
  keyA.stage = Stage::Overworked;
  keyA.hitCount = 38;
  keyA.cropId = "apple";
  keyA.isGolden = true;
  keyA.harvestTimestamps = {1765000000000, 1765000300000};
  keyA.overworkedUntil = 1765000020000;
  keyA.hasPest = true;
  keyA.pestSince = 1765000010000;
  keyA.preOverworkedStage = Stage::Tree;
  keyA.preOverworkedHitCount = 7;
  Cell space = newGameCell("Space");
  space.stage = Stage::Fallow;
  space.fallowUntil = 1765000400000;
  // unknownMembers keeps members the loader does not recognise; this nested value, with a float
  // and a null, checks that they are written back unchanged.
  space.unknownMembers = {{"sparkle", {{"hue", 2.5}, {"tags", {"a", nullptr}}}}};
  state.cells["KeyA"] = keyA;
  state.cells["Space"] = space;
  state.totalHarvested = 7;
  state.harvestsByCrop["carrot"] = 5;
  state.harvestsByCrop["apple"] = 2;
  state.goldenHarvests["apple"] = 1;
  // Keys are inserted out of byte order here and in harvestsByCrop, yet the dumped text must still
  // equal the file, whose members are in byte order.
  state.totalKeyPresses["ShiftRight"] = 200;
  state.totalKeyPresses["KeyA"] = 1000;
  state.totalPestsRemoved = 1;
  // A day record takes its date and then keyPresses, harvests and pestsRemoved, in the order the
  // DailyStat initialisers at the end of this file rely on.
  state.dailyStats = {{"2026-12-14", 1200, 2, 1}};
  return state;
}

TEST(SavedGame, NewGameIsWrittenAsTheGoldenFile) {
  // The comparison is against the dump form, so any change to member names, member order or number
  // types shows up here.
  EXPECT_EQ(toJson(createDefaultGameState()).dump(), goldenGame("new_game.json"));
}

TEST(SavedGame, PlayedGameIsWrittenAsTheGoldenFileAndReadBack) {
  const std::string golden = goldenGame("played_game.json");
  EXPECT_EQ(toJson(playedGame()).dump(), golden);

  // Reading the golden text must rebuild the same game; unknownMembers is also compared directly,
  // not only through its written form.
  GameState loaded = migrateGameState(json::parse(golden));
  // Members come back in the order of the file, which is byte order.
  EXPECT_EQ(loaded.harvestsByCrop.begin()->first, "apple");
  EXPECT_EQ(toJson(loaded), toJson(playedGame()));
  EXPECT_EQ(loaded.cells.at("Space").unknownMembers, playedGame().cells.at("Space").unknownMembers);
}

TEST(SavedGame, CountersAtTheLargestCountThatLoadsComeBackAfterMorePlay) {
  // Every counter a rule adds to starts at the loader's limit; a press, a harvest and a
  // squashed pest later, the saved game still loads back as it was in memory.
  constexpr Millis kNow = 1765670400000;
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyA"] = kMaxSavedInteger;
  state.totalHarvested = kMaxSavedInteger;
  state.harvestsByCrop["apple"] = kMaxSavedInteger;
  state.goldenHarvests["apple"] = kMaxSavedInteger;
  state.totalPestsRemoved = kMaxSavedInteger;
  // The day key comes from kNow, so the rules add to this record instead of starting a new day;
  // the later check that the last record's keyPresses is still the limit depends on this.
  state.dailyStats = {{localDateKey(kNow), kMaxSavedInteger, kMaxSavedInteger, kMaxSavedInteger}};
  // KeyS holds a ripe golden apple, so harvest reaches the harvest counters as well as the golden
  // ones, and KeyD gets a pest for removePest to count.
  Cell& ripe = state.cells.at("KeyS");
  ripe.stage = Stage::Fruit;
  ripe.cropId = "apple";
  ripe.isGolden = true;
  state.cells.at("KeyD").hasPest = true;
  state.cells.at("KeyD").stage = Stage::Sprout;

  Animations animations;
  RecentPressTimes recent;
  state = applyKeyPress(
      std::move(state), "KeyA", kNow, [] { return 0.5; }, animations, recent);
  // value() throws when harvest or removePest gives back no new state, so a refused action fails
  // the test here.
  state = harvest(state, "KeyS", kNow, animations).value();
  state = removePest(state, "KeyD", kNow, animations).value();

  // Each counter stays at kMaxSavedInteger instead of passing it, which keeps the saved game
  // within what the loader accepts.
  EXPECT_EQ(state.totalKeyPresses.at("KeyA"), kMaxSavedInteger);
  EXPECT_EQ(state.totalHarvested, kMaxSavedInteger);
  EXPECT_EQ(state.dailyStats.back().keyPresses, kMaxSavedInteger);
  const GameState loaded = migrateGameState(json::parse(toJson(state).dump()));
  // Maps come back in the order of the file, so the records are compared in their stored form.
  EXPECT_EQ(toJson(loaded), toJson(state));
  EXPECT_EQ(loaded.totalKeyPresses.at("KeyA"), kMaxSavedInteger);
}

TEST(SavedGame, NewGameHasEveryCellWithSixteenMembersSpacersLast) {
  json saved = toJson(createDefaultGameState());
  // There are seven top-level members: cells plus the six counters and maps.
  ASSERT_EQ(saved.size(), 7u);
  const json& cells = saved.at("cells");
  ASSERT_EQ(cells.size(), 62u);
  for (const auto& [key, cell] : cells.items()) {
    // Each cell is written with all sixteen members and carries its own key as keyCode.
    EXPECT_EQ(cell.size(), 16u) << key;
    EXPECT_EQ(cell.at("keyCode"), key);
  }
  // The two spacers are the last entries in written order.
  auto last = cells.end();
  EXPECT_EQ((--last).key(), "_gap_r");
  EXPECT_EQ((--last).key(), "_gap_l");
  EXPECT_EQ(cells.at("_gap_l").at("label"), "");
  // A whole-valued double such as Space's width is written as an integer, while Delete's 13.5
  // stays a float.
  EXPECT_TRUE(cells.at("Delete").at("col").is_number_float());
  EXPECT_TRUE(cells.at("Space").at("width").is_number_integer());
}

TEST(SavedGame, FirstVersionCellTakesItsCropFromFruitType) {
  json stored = {{"cells",
                  {{"KeyA",
                    {{"keyCode", "KeyA"},
                     {"label", "A"},
                     {"stage", "fruit"},
                     {"hitCount", 0},
                     {"fruitType", "apple"},
                     {"row", 2},
                     {"col", 1.75},
                     {"width", 1},
                     // members the first version never wrote are not trusted either
                     {"hasPest", true},
                     {"isGolden", true},
                     {"fallowUntil", 5},
                     {"harvestTimestamps", {1, 2}},
                     {"preOverworkedHitCount", 4}}}}}};
  // The fruitType cell loads as the new-game KeyA with only stage and cropId taken from the file,
  // so the later-version members stored with it are dropped.
  GameState loaded = migrateGameState(stored);
  ASSERT_EQ(loaded.cells.size(), 1u);
  const Cell& cell = loaded.cells.at("KeyA");
  Cell expected = newGameCell("KeyA");
  expected.stage = Stage::Fruit;
  expected.cropId = "apple";
  EXPECT_EQ(cell, expected);
  // The old member name is not written again once the cell is saved.
  EXPECT_FALSE(toJson(loaded)["cells"]["KeyA"].contains("fruitType"));
}

TEST(SavedGame, CellWithoutIsGoldenKeepsWhatItHasAndGetsTheRest) {
  json stored = {{"cells",
                  {{"KeyS",
                    {{"keyCode", "KeyS"},
                     {"label", "S"},
                     {"stage", "tree"},
                     {"hitCount", 3},
                     {"cropId", "pear"},
                     {"row", 2},
                     {"col", 2.75},
                     {"width", 1},
                     {"hasPest", true},
                     {"pestSince", 99},
                     {"fallowUntil", nullptr}}}}}};
  // Unlike the fruitType cell above, this cell keeps its stage, hitCount, cropId, hasPest and
  // pestSince; the null fallowUntil loads as no value, and members it lacks take new-game values.
  Cell expected = newGameCell("KeyS");
  expected.stage = Stage::Tree;
  expected.hitCount = 3;
  expected.cropId = "pear";
  expected.hasPest = true;
  expected.pestSince = 99;
  EXPECT_EQ(migrateGameState(stored).cells.at("KeyS"), expected);
}

TEST(SavedGame, HarvestsByFruitBecomesHarvestsByCrop) {
  json stored = {{"harvestsByFruit", {{"apple", 3}, {"cow", 1}}}, {"totalHarvested", 4}};
  GameState loaded = migrateGameState(stored);
  EXPECT_EQ(loaded.harvestsByCrop.at("apple"), 3);
  EXPECT_EQ(loaded.harvestsByCrop.at("cow"), 1);
  json saved = toJson(loaded);
  EXPECT_FALSE(saved.contains("harvestsByFruit"));
  EXPECT_EQ(saved.at("harvestsByCrop"), (json{{"apple", 3}, {"cow", 1}}));

  // When both names are stored, harvestsByCrop wins and harvestsByFruit is ignored.
  stored["harvestsByCrop"] = {{"pear", 2}};
  EXPECT_EQ(toJson(migrateGameState(stored)).at("harvestsByCrop"), (json{{"pear", 2}}));
}

TEST(SavedGame, MissingCountersLoadAsNewGameValues) {
  // Members missing from the file load at new-game values, cells included, and the unknown
  // top-level member is dropped on the next save.
  json stored = {{"totalHarvested", 9}, {"harvestsByCrop", {{"apple", 9}}}, {"unknownTop", 1}};
  GameState loaded = migrateGameState(stored);
  EXPECT_EQ(loaded.totalPestsRemoved, 0);
  EXPECT_TRUE(loaded.dailyStats.empty());
  EXPECT_TRUE(loaded.goldenHarvests.empty());
  EXPECT_EQ(loaded.totalHarvested, 9);
  EXPECT_EQ(loaded.cells, createInitialCells());
  json saved = toJson(loaded);
  EXPECT_EQ(saved.size(), 7u);
  EXPECT_FALSE(saved.contains("unknownTop"));
}

TEST(SavedGame, ValueThatIsNotAnObjectIsANewGame) {
  // A top-level value that is not an object gives a whole new game, whatever its type.
  for (const json& value : {json(nullptr), json(5), json("game"), json::array({1}), json(true)}) {
    EXPECT_EQ(migrateGameState(value), createDefaultGameState()) << value.dump();
  }
}

TEST(SavedGame, CellsThatAreNotAMapAreTheInitialCells) {
  // Cells that are not an object give the initial cells; an empty object, by contrast, gives no
  // cells at all.
  for (const json& cells : {json(nullptr), json(3), json::array(), json("cells")}) {
    EXPECT_EQ(migrateGameState({{"cells", cells}}).cells, createInitialCells()) << cells.dump();
  }
}

TEST(SavedGame, CellsAreTakenAsStored) {
  // Every stored key is kept, even one the layout lacks. A keyCode of the wrong type takes the map
  // key as keyId, a value that is not an object loads as the new-game plot, and members left out
  // take layout values, which is why KeyA equals its new-game plot.
  json stored = {{"cells",
                  {{"KeyA", {{"keyCode", "KeyA"}, {"isGolden", false}}},
                   {"Mystery", {{"keyCode", 7}, {"isGolden", false}, {"hitCount", 2}}},
                   {"Tab", "not a cell"}}}};
  GameState loaded = migrateGameState(stored);
  ASSERT_EQ(loaded.cells.size(), 3u);
  EXPECT_EQ(loaded.cells.at("KeyA"), newGameCell("KeyA"));
  EXPECT_EQ(loaded.cells.at("Mystery").hitCount, 2);
  EXPECT_EQ(loaded.cells.at("Mystery").keyId, "Mystery");
  EXPECT_EQ(loaded.cells.at("Tab"), newGameCell("Tab"));
  EXPECT_EQ(migrateGameState({{"cells", json::object()}}).cells.size(), 0u);
}

TEST(SavedGame, UnknownCellMembersAreSavedAgain) {
  // Adds members the loader does not know to a saved cell; both must be written back as they were,
  // and a second load must give an equal game.
  json cell = toJson(createDefaultGameState())["cells"]["KeyQ"];
  cell["futureFlag"] = {{"deep", {1, 2.5, "x"}}};
  cell["ratio"] = 2.0;
  GameState loaded = migrateGameState({{"cells", {{"KeyQ", cell}}}});
  json again = toJson(loaded)["cells"]["KeyQ"];
  EXPECT_EQ(again, cell);
  EXPECT_EQ(migrateGameState(toJson(loaded)), loaded);
}

TEST(SavedGame, WholeFloatCountsAreCounts) {
  // Floats with whole values such as 7.0 and 4.0 are taken as counts, while 2.5 is rejected in the
  // wrong-type cases below.
  json stored = {{"totalHarvested", 7.0}, {"cells", {{"KeyA", {{"isGolden", false}, {"hitCount", 4.0}}}}}};
  GameState loaded = migrateGameState(stored);
  EXPECT_EQ(loaded.totalHarvested, 7);
  EXPECT_EQ(loaded.cells.at("KeyA").hitCount, 4);
}

// One wrong-type case: the member, the bad value, and a reset that puts the new-game value of just
// that member into the expected cell.
struct WrongCellMember {
  const char* member;
  json value;
  std::function<void(Cell& expected, const Cell& fresh)> reset;
};

TEST(SavedGame, CellMemberOfTheWrongTypeTakesItsNewGameValue) {
  // Every member holds a value unlike its new-game value, and the assertion below makes sure it
  // writes back unchanged, so each case differs from a loaded valid cell in one member only.
  const json valid = {{"keyCode", "KeyA"},
                      {"label", "A!"},
                      {"stage", "overworked"},
                      {"hitCount", 12},
                      {"cropId", "apple"},
                      {"isGolden", true},
                      {"row", 3},
                      {"col", 4.25},
                      {"width", 1.5},
                      {"fallowUntil", 10},
                      {"harvestTimestamps", {1, 2}},
                      {"overworkedUntil", 20},
                      {"hasPest", true},
                      {"pestSince", 30},
                      {"preOverworkedStage", "tree"},
                      {"preOverworkedHitCount", 5}};
  const Cell loadedValid = migrateGameState({{"cells", {{"KeyA", valid}}}}).cells.at("KeyA");
  GameState holder;
  holder.cells["KeyA"] = loadedValid;
  ASSERT_EQ(toJson(holder)["cells"]["KeyA"], valid);

  // 2 to the 60th, an integer that the cases below reject both as a count and as a time.
  const json huge = std::uint64_t{1} << 60;
  // The cases show the accepted ranges. Counts must be whole numbers from zero up, so -1, 2.5,
  // 1e300 and 2 to the 60th all fall back. Row 5 and row -1 fall back while row 3 loads. A
  // negative col, a width of 0 and a width of 1e308 fall back. Stage names must be lower-case
  // strings, so "Tree" falls back. Null falls back for hitCount, hasPest and harvestTimestamps,
  // although null fallowUntil is accepted as no value.
  const std::vector<WrongCellMember> cases = {
      {"label", json::array({"A"}), [](Cell& e, const Cell& f) { e.label = f.label; }},
      {"stage", "blooming", [](Cell& e, const Cell& f) { e.stage = f.stage; }},
      {"stage", 3, [](Cell& e, const Cell& f) { e.stage = f.stage; }},
      {"hitCount", "12", [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"hitCount", -1, [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"hitCount", huge, [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"hitCount", 1e300, [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"hitCount", 2.5, [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"hitCount", nullptr, [](Cell& e, const Cell& f) { e.hitCount = f.hitCount; }},
      {"cropId", 4, [](Cell& e, const Cell& f) { e.cropId = f.cropId; }},
      {"cropId", json::object(), [](Cell& e, const Cell& f) { e.cropId = f.cropId; }},
      {"isGolden", "true", [](Cell& e, const Cell& f) { e.isGolden = f.isGolden; }},
      {"isGolden", 1, [](Cell& e, const Cell& f) { e.isGolden = f.isGolden; }},
      {"row", 5, [](Cell& e, const Cell& f) { e.row = f.row; }},
      {"row", -1, [](Cell& e, const Cell& f) { e.row = f.row; }},
      {"col", "4", [](Cell& e, const Cell& f) { e.col = f.col; }},
      {"col", -0.5, [](Cell& e, const Cell& f) { e.col = f.col; }},
      {"width", 0, [](Cell& e, const Cell& f) { e.width = f.width; }},
      {"width", 1e308, [](Cell& e, const Cell& f) { e.width = f.width; }},
      {"fallowUntil", "soon", [](Cell& e, const Cell& f) { e.fallowUntil = f.fallowUntil; }},
      {"fallowUntil", -5, [](Cell& e, const Cell& f) { e.fallowUntil = f.fallowUntil; }},
      {"harvestTimestamps", json::object(), [](Cell& e, const Cell& f) { e.harvestTimestamps = f.harvestTimestamps; }},
      {"harvestTimestamps", {1, "2"}, [](Cell& e, const Cell& f) { e.harvestTimestamps = f.harvestTimestamps; }},
      {"harvestTimestamps", nullptr, [](Cell& e, const Cell& f) { e.harvestTimestamps = f.harvestTimestamps; }},
      {"overworkedUntil", huge, [](Cell& e, const Cell& f) { e.overworkedUntil = f.overworkedUntil; }},
      {"hasPest", "yes", [](Cell& e, const Cell& f) { e.hasPest = f.hasPest; }},
      {"hasPest", nullptr, [](Cell& e, const Cell& f) { e.hasPest = f.hasPest; }},
      {"pestSince", true, [](Cell& e, const Cell& f) { e.pestSince = f.pestSince; }},
      {"preOverworkedStage", "Tree", [](Cell& e, const Cell& f) { e.preOverworkedStage = f.preOverworkedStage; }},
      {"preOverworkedStage", 1, [](Cell& e, const Cell& f) { e.preOverworkedStage = f.preOverworkedStage; }},
      {"preOverworkedHitCount", -3, [](Cell& e, const Cell& f) { e.preOverworkedHitCount = f.preOverworkedHitCount; }},
      {"preOverworkedHitCount", json::array(),
       [](Cell& e, const Cell& f) { e.preOverworkedHitCount = f.preOverworkedHitCount; }},
  };
  const Cell fresh = newGameCell("KeyA");
  // Each case copies the valid cell and replaces one member, expecting only that member to fall
  // back, so one bad value never spoils its neighbours.
  for (const auto& wrong : cases) {
    json stored = valid;
    stored[wrong.member] = wrong.value;
    Cell expected = loadedValid;
    wrong.reset(expected, fresh);
    EXPECT_EQ(migrateGameState({{"cells", {{"KeyA", stored}}}}).cells.at("KeyA"), expected)
        << wrong.member << " = " << wrong.value.dump();
  }
}

TEST(SavedGame, TopLevelMemberOfTheWrongTypeTakesItsNewGameValue) {
  const GameState fresh = createDefaultGameState();
  // A wrong counter loads as 0 and a map of the wrong type loads empty; inside a map only the bad
  // entries are dropped, so "x", -1 and null go while pear and KeyB stay.
  const std::vector<std::pair<json, std::function<bool(const GameState&)>>> cases = {
      {{{"totalHarvested", "12"}}, [](const GameState& s) { return s.totalHarvested == 0; }},
      {{{"totalHarvested", -4}}, [](const GameState& s) { return s.totalHarvested == 0; }},
      {{{"totalPestsRemoved", 1e20}}, [](const GameState& s) { return s.totalPestsRemoved == 0; }},
      {{{"harvestsByCrop", json::array({1})}}, [](const GameState& s) { return s.harvestsByCrop.empty(); }},
      {{{"harvestsByCrop", {{"apple", "x"}, {"pear", 3}, {"fig", -1}}}},
       [](const GameState& s) { return s.harvestsByCrop.size() == 1 && s.harvestsByCrop.at("pear") == 3; }},
      {{{"goldenHarvests", 5}}, [](const GameState& s) { return s.goldenHarvests.empty(); }},
      {{{"totalKeyPresses", "KeyA"}}, [](const GameState& s) { return s.totalKeyPresses.empty(); }},
      {{{"totalKeyPresses", {{"KeyA", nullptr}, {"KeyB", 2}}}},
       [](const GameState& s) { return s.totalKeyPresses.size() == 1 && s.totalKeyPresses.at("KeyB") == 2; }},
      {{{"dailyStats", json::object()}}, [](const GameState& s) { return s.dailyStats.empty(); }},
      {{{"cells", json::array()}}, [&](const GameState& s) { return s.cells == fresh.cells; }},
  };
  for (const auto& [stored, holds] : cases) {
    EXPECT_TRUE(holds(migrateGameState(stored))) << stored.dump();
  }
}

TEST(SavedGame, DailyStatsKeepReadableDaysInDateOrderAndAtMostTheKeptNumber) {
  json days = json::array();
  // The records are, in order: a date with no such month, a numeric date, and a bare string, none
  // of which is readable, then a readable date whose keyPresses is not a number.
  days.push_back({{"date", "2026-13-01"}, {"keyPresses", 1}});  // no thirteenth month
  days.push_back({{"date", 20261201}, {"keyPresses", 1}});
  days.push_back("2026-12-01");
  days.push_back({{"date", "2026-12-01"}, {"keyPresses", "many"}, {"harvests", 2}});
  // Adds kMaxDailyStatsKept + 1 days in January 2027. With 28 kept, days 01 to 29 plus 2026-12-01
  // are sorted and the two oldest dropped, which leaves 2027-01-02 to 2027-01-29.
  for (int day = 1; day <= static_cast<int>(kMaxDailyStatsKept) + 1; ++day) {
    // Ten date characters and the terminator.
    char date[11];
    std::snprintf(date, sizeof date, "2027-01-%02d", day);
    days.push_back({{"date", date}, {"keyPresses", day}});
  }
  GameState loaded = migrateGameState({{"dailyStats", days}});
  ASSERT_EQ(loaded.dailyStats.size(), kMaxDailyStatsKept);
  EXPECT_EQ(loaded.dailyStats.front().date, "2027-01-02");
  EXPECT_EQ(loaded.dailyStats.back(), (DailyStat{"2027-01-29", 29, 0, 0}));

  // The record with keyPresses "many" on its own: the bad count reads as 0, but the day is kept
  // together with its harvests.
  GameState short_ = migrateGameState({{"dailyStats", {days[3]}}});
  ASSERT_EQ(short_.dailyStats.size(), 1u);
  EXPECT_EQ(short_.dailyStats[0], (DailyStat{"2026-12-01", 0, 2, 0}));
}

TEST(SavedGame, DailyStatsSavedOutOfOrderComeBackOnePerDateInOrder) {
  // What a clock set back and forth made an older version save.
  const json days = {{{"date", "2026-12-17"}, {"keyPresses", 306}, {"harvests", 1}},
                     {{"date", "2026-12-16"}, {"keyPresses", 17}},
                     {{"date", "2027-12-17"}, {"keyPresses", 70}},
                     {{"date", "2026-12-17"}, {"keyPresses", 10}, {"pestsRemoved", 2}}};
  const GameState loaded = migrateGameState({{"dailyStats", days}});
  // Records with the same date are summed: 306 + 10 = 316 key presses, harvests 1 + 0 and pests 0
  // + 2. Dates come out in order, and the one a year ahead is kept.
  EXPECT_EQ(loaded.dailyStats, (std::vector<DailyStat>{{"2026-12-16", 17, 0, 0},
                                                       {"2026-12-17", 316, 1, 2},
                                                       {"2027-12-17", 70, 0, 0}}));
}

}  // namespace
}  // namespace growdeck
