#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "farm/game_state.h"
#include "farm/key_names.h"

// The farm's figures in a form other programs read: one document, written as JSON or as CSV.
// The schema is described for users in docs/export.md; a change to it raises the version.
namespace growdeck {

inline constexpr int kStatsExportVersion = 1;

struct KeyFigures {
  std::string id;
  std::string label;  // as the board shows it in the keyboard layout handed in
  std::int64_t keyPresses = 0;

  bool operator==(const KeyFigures&) const = default;
};

struct CropFigures {
  std::string id;
  std::int64_t harvests = 0;
  std::int64_t goldenHarvests = 0;

  bool operator==(const CropFigures&) const = default;
};

struct FarmTotals {
  std::int64_t keyPresses = 0;
  std::int64_t harvests = 0;
  std::int64_t goldenHarvests = 0;
  std::int64_t pestsRemoved = 0;

  bool operator==(const FarmTotals&) const = default;
};

struct StatsExport {
  FarmTotals totals;
  // Every key of the board in layout order, then any other counted key in the order it was
  // first counted; spacers never.
  std::vector<KeyFigures> keys;
  // As the farm keeps them: oldest first, a day only when something was counted.
  std::vector<DailyStat> days;
  // Every crop of the catalogue in its order, then ids the catalogue lacks that were harvested.
  std::vector<CropFigures> crops;

  bool operator==(const StatsExport&) const = default;
};

StatsExport statsExport(const GameState& state, const KeyLabelTexts& labels);

enum class ExportFormat { Csv, Json };

// The format a file's name asks for: .csv or .json in any case; nothing for another ending.
std::optional<ExportFormat> exportFormatOf(std::string_view fileName);

// Two-space indented JSON with a final newline, members in the documented order.
std::string exportJsonText(const StatsExport& figures);

// One table, UTF-8, CRLF line ends, a header row; every row names its section.
std::string exportCsvText(const StatsExport& figures);

std::string exportText(const StatsExport& figures, ExportFormat format);

}  // namespace growdeck
