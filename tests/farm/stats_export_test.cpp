/*
 * Tests statsExport, which gathers a game's counts into totals, per-day, per-key and per-crop
 * figures, and the CSV and JSON writers and file-name format picker that turn those figures into
 * files. A fixture game with the odd cases a stored game can hold is compared byte for byte with
 * golden files. Other tests fix the key list's length, order and naming, how a label that is not
 * UTF-8 is written, and which file endings choose which format.
 */
#include "farm/stats_export.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "farm/crop_catalogue.h"
#include "farm/new_game.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

using testing::readText;

const std::string kData = GROWDECK_FARM_TEST_DATA;

// A few keys of a German layout, and labels that a CSV writer has to quote.
const KeyLabelTexts kLabels{{"KeyY", "Z"},       {"KeyZ", "Y"},   {"SemiColon", "\u00D6"},
                            {"Minus", "\u00DF"}, {"Slash", "\""}, {"MetaLeft", "Super"}};

// A game with something in every figure the export carries, and the odd cases of a stored
// game: a counted key without a plot, a counted spacer, harvested ids the catalogue lacks.
GameState fixtureGame() {
  GameState state = createDefaultGameState();
  state.totalKeyPresses["KeyA"] = 40;
  state.totalKeyPresses["Space"] = 12;
  state.totalKeyPresses["Comma"] = 3;
  state.totalKeyPresses["SemiColon"] = 5;
  state.totalKeyPresses["Slash"] = 2;
  state.totalKeyPresses["MediaPlay"] = 4;
  state.totalKeyPresses["_gap_l"] = 1;
  state.totalHarvested = 10;
  state.harvestsByCrop["carrot"] = 5;
  state.harvestsByCrop["apple"] = 2;
  // moon_rock and star_melon are ids the catalogue lacks, so the export has to carry crops it
  // cannot name from the catalogue.
  state.harvestsByCrop["moon_rock"] = 1;
  state.goldenHarvests["apple"] = 1;
  state.goldenHarvests["star_melon"] = 1;
  state.totalPestsRemoved = 2;
  state.dailyStats = {{"2026-12-14", 30, 4, 1}, {"2026-12-16", 37, 3, 1}};
  return state;
}

TEST(StatsExport, FixtureGameIsWrittenAsTheGoldenCsv) {
  EXPECT_EQ(exportCsvText(statsExport(fixtureGame(), kLabels)), readText(kData + "/export.csv"));
}

TEST(StatsExport, FixtureGameIsWrittenAsTheGoldenJson) {
  EXPECT_EQ(exportJsonText(statsExport(fixtureGame(), kLabels)), readText(kData + "/export.json"));
}

TEST(StatsExport, NewGameListsEveryKeyAndCropAtZero) {
  const StatsExport figures = statsExport(createDefaultGameState(), {});
  EXPECT_EQ(figures.totals, FarmTotals{});
  EXPECT_TRUE(figures.days.empty());
  // Keys follow layout order: index 0 is Escape, index 13 is BackSlash, and the last is AltRight.
  ASSERT_EQ(figures.keys.size(), 60u);  // the 62 slots without the two spacers
  EXPECT_EQ(figures.keys.front(), (KeyFigures{"Escape", "Esc", 0}));
  EXPECT_EQ(figures.keys.back(), (KeyFigures{"AltRight", "Alt", 0}));
  EXPECT_EQ(figures.keys[13], (KeyFigures{"BackSlash", "\\", 0}));
  ASSERT_EQ(figures.crops.size(), kCropCount);
  for (std::size_t i = 0; i < kCropCount; ++i) {
    // Crops appear in catalogue order, each at zero harvests and zero golden harvests.
    EXPECT_EQ(figures.crops[i], (CropFigures{std::string(cropCatalogue()[i].id), 0, 0}));
  }
}

TEST(StatsExport, KeyOfAStoredGameWithoutAPlotIsNamedByItsId) {
  GameState state = createDefaultGameState();
  // KeyQ has lost its plot but is still counted; it keeps its layout place at index 16 and is
  // labelled with its own id, so the label "A" given for it is not used.
  state.cells.erase("KeyQ");
  state.totalKeyPresses["KeyQ"] = 7;
  const StatsExport figures = statsExport(state, {{"KeyQ", "A"}});
  EXPECT_EQ(figures.keys[16], (KeyFigures{"KeyQ", "KeyQ", 7}));
  EXPECT_EQ(figures.keys.size(), 60u);
}

TEST(StatsExport, LabelThatIsNotUtf8IsWrittenAsAReplacementCharacter) {
  // "\xC3" is a lead byte with no continuation, so it is not valid UTF-8 and comes out as U+FFFD;
  // KeyA is entry 30 of the key list.
  const StatsExport figures = statsExport(createDefaultGameState(), {{"KeyA", "\xC3"}});
  const auto document = nlohmann::json::parse(exportJsonText(figures));
  EXPECT_EQ(document.at("keys").at(30).at("label"), "\uFFFD");
  EXPECT_EQ(document.at("keys").at(30).at("id"), "KeyA");
}

TEST(StatsExport, FormatIsChosenByTheFileNamesEnding) {
  struct Case {
    const char* name;
    std::optional<ExportFormat> format;
  };
  // Only the final ending counts, in any letter case; ".json" alone is enough, while a bare "csv",
  // a trailing ".bak" or an empty name choose no format.
  const Case cases[] = {
      {"farm.csv", ExportFormat::Csv},   {"/tmp/Farm.CSV", ExportFormat::Csv}, {"farm.json", ExportFormat::Json},
      {"farm.Json", ExportFormat::Json}, {"farm.txt", std::nullopt},           {"csv", std::nullopt},
      {"farm.json.bak", std::nullopt},   {".json", ExportFormat::Json},        {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(exportFormatOf(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace growdeck
