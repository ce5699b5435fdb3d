/*
 * Shows the export's save dialog and writes the farm's figures once a file is chosen. open()
 * builds one QFileDialog and keeps it in a QPointer; the dialog deletes itself on close, which
 * sets that pointer back to null, so the next open() builds a fresh one. Picking a filter changes
 * the default ending and renames a name that already has a known ending. The fileSelected signal
 * passes the path and the filter in force to exportTo, which takes the figures only at that moment
 * and reports any failure in a message box.
 */
#include "ui/stats_export_dialog.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/stats_export_file.h"

namespace growdeck {

namespace {

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON (*.json)");

// Any filter other than the JSON one, the empty string included, counts as CSV.
QString suffixOf(const QString& nameFilter) {
  return nameFilter == kJsonFilter ? QStringLiteral("json") : QStringLiteral("csv");
}

QString startFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The home folder is used when the platform gives no documents folder or that folder does not
  // exist.
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

StatsExportDialog::StatsExportDialog(QWidget* window, Figures figures)
    : window_(window), figures_(std::move(figures)) {}

// A dialog that has already closed and deleted itself leaves the QPointer null, and deleting null
// does nothing.
StatsExportDialog::~StatsExportDialog() { delete dialog_; }

void StatsExportDialog::open() {
  if (dialog_) {
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  // Over a hidden window a dialog would be placed for a window nobody sees.
  QWidget* parent = window_ && window_->isVisible() ? window_ : nullptr;
  dialog_ = new QFileDialog(parent, QStringLiteral("Export Farm Stats"), startFolder());
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  dialog_->setAcceptMode(QFileDialog::AcceptSave);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setNameFilters({kCsvFilter, kJsonFilter});
  dialog_->setDefaultSuffix(suffixOf(kCsvFilter));
  dialog_->selectFile(QStringLiteral("growdeck-stats-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
  QFileDialog* dialog = dialog_;
  // Picking the other format renames the file to match, since its ending is what decides.
  connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
    dialog->setDefaultSuffix(suffixOf(filter));
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return;
    const QFileInfo name(chosen.first());
    // Only a name that already ends in a known format is given the new ending; a name with any
    // other ending is left as typed.
    if (exportFormatOf(name.fileName().toStdString())) {
      dialog->selectFile(name.completeBaseName() + QLatin1Char('.') + suffixOf(filter));
    }
  });
  connect(dialog, &QFileDialog::fileSelected, this,
          [this, dialog](const QString& path) { exportTo(path, dialog->selectedNameFilter()); });
  dialog_->open();
}

void StatsExportDialog::exportTo(QString path, const QString& nameFilter) {
  // A portal's dialog may hand back the name as typed, without the filter's ending.
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffixOf(nameFilter);
  const std::optional<std::string> failed = writeStatsExport(path.toStdString(), figures_());
  // A successful export shows nothing; only a failure opens a box, which deletes itself when
  // closed.
  if (!failed) return;
  QWidget* parent = window_ && window_->isVisible() ? window_ : nullptr;
  auto* box = new QMessageBox(
      QMessageBox::Warning, QStringLiteral("Export Failed"),
      QStringLiteral("The farm's figures were not exported: %1.").arg(QString::fromStdString(*failed)), QMessageBox::Ok,
      parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace growdeck
