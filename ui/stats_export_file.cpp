#include "ui/stats_export_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "farm/new_game.h"
#include "farm/saved_game.h"
#include "shell/key_value_store.h"

namespace growdeck {

namespace {

constexpr const char* kGameStateKey = "gameState";

std::optional<std::string> writeStandardOutput(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return std::nullopt;
  return std::string("could not write to standard output: ") + std::strerror(errno);
}

}  // namespace

std::optional<std::string> writeExportText(const std::string& target, std::string_view text) {
  if (target == kStandardOutputTarget) return writeStandardOutput(text);
  const QString path = QString::fromStdString(target);
  if (QFileInfo(path).isDir()) return "could not write " + target + ": it is a folder";
  QSaveFile file(path);
  // Unbuffered, so that a disk that fills up shows in the write's count: QSaveFile does not
  // notice a buffer whose flush fails when it commits, and would put a cut-off file in place.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return "could not write " + target + ": " + file.errorString().toStdString();
  }
  errno = 0;
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size) {
    // A short count carries no error of its own; the system's reason is that of the last call.
    const std::string reason = errno != 0 ? std::strerror(errno) : file.errorString().toStdString();
    file.cancelWriting();
    return "could not write " + target + ": " + reason;
  }
  // The temporary file is removed when it is not committed.
  if (!file.commit()) return "could not write " + target + ": " + file.errorString().toStdString();
  return std::nullopt;
}

std::optional<std::string> writeStatsExport(const std::string& target, const StatsExport& figures,
                                            std::optional<ExportFormat> format) {
  if (!format) format = target == kStandardOutputTarget ? ExportFormat::Csv : exportFormatOf(target);
  if (!format) return "cannot tell which format to write to " + target + ": its name should end in .csv or .json";
  return writeExportText(target, exportText(figures, *format));
}

SavedGameFigures savedGameFigures(const std::filesystem::path& store, const KeyLabelTexts& labels) {
  const StoreFileContents contents = readStoreFile(store);
  if (!contents.values) return {std::nullopt, store.string() + " " + contents.problem};
  const auto game = contents.values->find(kGameStateKey);
  if (game == contents.values->end() || game->is_null()) return {statsExport(createDefaultGameState(), labels), {}};
  if (!game->is_object()) return {std::nullopt, store.string() + " holds a gameState that is not a game"};
  return {statsExport(migrateGameState(*game), labels), {}};
}

int exportSavedStats(const std::filesystem::path& store, const std::string& target, std::optional<ExportFormat> format,
                     const KeyLabelTexts& labels) {
  const SavedGameFigures saved = savedGameFigures(store, labels);
  const std::optional<std::string> failed = saved.figures ? writeStatsExport(target, *saved.figures, format)
                                                          : saved.problem;
  if (!failed) return 0;
  std::fprintf(stderr, "growdeck: %s\n", failed->c_str());
  return 1;
}

}  // namespace growdeck
