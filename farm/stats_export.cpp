/*
 * Gathers the farm's figures into a StatsExport and writes them out as JSON or CSV. statsExport
 * collects totals, per-key figures, days and per-crop figures, and exportText picks the writer by
 * format. The JSON writer uses ordered_json, so members come out in the order they are inserted.
 * The CSV writer puts every section in one seven-column table and leaves a cell empty where a
 * section has no such figure.
 */
#include "farm/stats_export.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "farm/board_layout.h"
#include "farm/crop_catalogue.h"
#include "farm/farm_totals.h"

namespace growdeck {

namespace {

using Json = nlohmann::ordered_json;

bool isSpacer(std::string_view id) { return id.starts_with(kSpacerPrefix); }

std::vector<KeyFigures> keyFigures(const GameState& state, const KeyLabelTexts& labels) {
  std::vector<KeyFigures> keys;
  auto add = [&](const std::string& id) {
    keys.push_back({id, keyName(state, id, &labels), countOf(state.totalKeyPresses, id)});
  };
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (!isSpacer(slot.keyId)) add(std::string(slot.keyId));
  });
  // Keys are listed in two parts: board slots first, then counted ids that are not on the board.
  const std::size_t onBoard = keys.size();
  // A named id, not a structured binding: clang before 16 cannot capture a binding in a lambda.
  for (const auto& entry : state.totalKeyPresses) {
    const std::string& id = entry.first;
    // Only the board part needs searching, because ids from the count map are not repeated. The
    // end iterator is taken again on each pass because add may reallocate keys.
    const auto listed = keys.begin() + static_cast<std::ptrdiff_t>(onBoard);
    if (!isSpacer(id) && std::none_of(keys.begin(), listed, [&](const KeyFigures& key) { return key.id == id; })) {
      add(id);
    }
  }
  return keys;
}

std::vector<CropFigures> cropFigures(const GameState& state) {
  std::vector<CropFigures> crops;
  auto add = [&](std::string_view id) {
    crops.push_back({std::string(id), countOf(state.harvestsByCrop, id), countOf(state.goldenHarvests, id)});
  };
  for (const Crop& crop : cropCatalogue()) add(crop.id);
  // Harvest ids are added first, then golden-only ids. The whole list is searched so that an id
  // present in both maps is added once.
  for (const auto* counts : {&state.harvestsByCrop, &state.goldenHarvests}) {
    for (const auto& entry : *counts) {
      const std::string& id = entry.first;
      const bool listed = std::any_of(crops.begin(), crops.end(),
                                      [&](const CropFigures& crop) { return crop.id == id; });
      if (!listed) add(id);
    }
  }
  return crops;
}

// RFC 4180 allows only printable ASCII outside quotes; anything else, or a comma or a quote,
// puts the field in quotes, with its quotes doubled.
std::string csvField(std::string_view text) {
  // For example, apple stays plain. The text a,b becomes "a,b", and say "hi" becomes "say ""hi""".
  // Tabs and bytes outside ASCII also force quotes.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E && c != ',' && c != '"';
  });
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

struct CsvRow {
  std::string_view section;
  std::string_view id;
  std::string_view label;
  std::optional<std::int64_t> keyPresses, harvests, goldenHarvests, pestsRemoved;
};

constexpr std::string_view kCsvHeader = "section,id,label,keyPresses,harvests,goldenHarvests,pestsRemoved\r\n";

void appendRow(std::string& text, const CsvRow& row) {
  // A figure that a section lacks becomes an empty field.
  auto number = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : std::string(); };
  text += csvField(row.section) + ',' + csvField(row.id) + ',' + csvField(row.label) + ',' + number(row.keyPresses) +
          ',' + number(row.harvests) + ',' + number(row.goldenHarvests) + ',' + number(row.pestsRemoved) + "\r\n";
}

}  // namespace

StatsExport statsExport(const GameState& state, const KeyLabelTexts& labels) {
  StatsExport figures;
  figures.totals = {totalKeystrokes(state), state.totalHarvested, goldenTotal(state), state.totalPestsRemoved};
  figures.keys = keyFigures(state, labels);
  figures.days = state.dailyStats;
  figures.crops = cropFigures(state);
  return figures;
}

std::optional<ExportFormat> exportFormatOf(std::string_view fileName) {
  auto endsWith = [&](std::string_view suffix) {
    return fileName.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), fileName.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if (endsWith(".csv")) return ExportFormat::Csv;
  if (endsWith(".json")) return ExportFormat::Json;
  return std::nullopt;
}

std::string exportJsonText(const StatsExport& figures) {
  Json document;
  document["version"] = kStatsExportVersion;
  document["totals"] = {{"keyPresses", figures.totals.keyPresses},
                        {"harvests", figures.totals.harvests},
                        {"goldenHarvests", figures.totals.goldenHarvests},
                        {"pestsRemoved", figures.totals.pestsRemoved}};
  Json keys = Json::array();
  for (const KeyFigures& key : figures.keys) {
    keys.push_back({{"id", key.id}, {"label", key.label}, {"keyPresses", key.keyPresses}});
  }
  document["keys"] = std::move(keys);
  Json days = Json::array();
  for (const DailyStat& day : figures.days) {
    days.push_back({{"date", day.date},
                    {"keyPresses", day.keyPresses},
                    {"harvests", day.harvests},
                    {"pestsRemoved", day.pestsRemoved}});
  }
  document["days"] = std::move(days);
  Json crops = Json::array();
  for (const CropFigures& crop : figures.crops) {
    crops.push_back({{"id", crop.id}, {"harvests", crop.harvests}, {"goldenHarvests", crop.goldenHarvests}});
  }
  document["crops"] = std::move(crops);
  // Labels come from the keyboard layout and ids from a file: a byte that is not UTF-8 is
  // written as U+FFFD rather than stopping the export.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string exportCsvText(const StatsExport& figures) {
  std::string text(kCsvHeader);
  const FarmTotals& totals = figures.totals;
  // The totals row leaves id and label empty.
  appendRow(text, {"total", "", "", totals.keyPresses, totals.harvests, totals.goldenHarvests, totals.pestsRemoved});
  for (const KeyFigures& key : figures.keys) appendRow(text, {"key", key.id, key.label, key.keyPresses, {}, {}, {}});
  for (const DailyStat& day : figures.days) {
    // Day rows leave goldenHarvests empty because days do not count golden harvests.
    appendRow(text, {"day", day.date, "", day.keyPresses, day.harvests, {}, day.pestsRemoved});
  }
  for (const CropFigures& crop : figures.crops) {
    appendRow(text, {"crop", crop.id, "", {}, crop.harvests, crop.goldenHarvests, {}});
  }
  return text;
}

std::string exportText(const StatsExport& figures, ExportFormat format) {
  // Any format other than Json is written as CSV.
  return format == ExportFormat::Json ? exportJsonText(figures) : exportCsvText(figures);
}

}  // namespace growdeck
