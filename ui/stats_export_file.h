#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "farm/key_names.h"
#include "farm/stats_export.h"

// The farm's figures written out: from the window's "Export…" and from the command line.
namespace growdeck {

// The target that means standard output.
inline constexpr std::string_view kStandardOutputTarget = "-";

// Writes `text` to `target` as a whole: into a temporary file beside it that replaces it only
// once every byte is written, so a failure (no room, no permission, a folder in the way)
// leaves what was there as it was. "-" writes to standard output. The reason when it failed.
std::optional<std::string> writeExportText(const std::string& target, std::string_view text);

// The figures to `target`, in `format` or, without one, the format its name asks for (CSV for
// standard output). A sentence that says what went wrong when it failed.
std::optional<std::string> writeStatsExport(const std::string& target, const StatsExport& figures,
                                            std::optional<ExportFormat> format = std::nullopt);

// The figures of the game saved in `store`, read and never written: a missing file is a new
// game. Nothing and what is wrong when the file holds no game.
struct SavedGameFigures {
  std::optional<StatsExport> figures;
  std::string problem;
};
SavedGameFigures savedGameFigures(const std::filesystem::path& store, const KeyLabelTexts& labels);

// `growdeck --export-stats TARGET`: the saved game's figures to TARGET, while another copy of
// the program may be running and writing the store. 0, or 1 after one line on standard error.
int exportSavedStats(const std::filesystem::path& store, const std::string& target, std::optional<ExportFormat> format,
                     const KeyLabelTexts& labels);

}  // namespace growdeck
