#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "farm/stats_export.h"

class QFileDialog;
class QWidget;

namespace growdeck {

// "Export…": the desktop's file dialog asks where the farm's figures go (Qt's own dialog, or
// the desktop portal's where Qt uses one), and they are written there, CSV or JSON by the
// name's ending. The figures are taken when the file has been chosen, so they are the latest.
// One dialog at a time: asking again while it is open brings it forward. A failure is said in
// a message box and leaves whatever was at the chosen place as it was.
class StatsExportDialog : public QObject {
 public:
  using Figures = std::function<StatsExport()>;

  // The dialogs stand over `window` while it is shown.
  StatsExportDialog(QWidget* window, Figures figures);
  ~StatsExportDialog() override;

  void open();

 private:
  void exportTo(QString path, const QString& nameFilter);

  QWidget* window_;
  Figures figures_;
  QPointer<QFileDialog> dialog_;
};

}  // namespace growdeck
