#include <QWidget>

#include "host/run.h"
#include "shell/key_value_store.h"
#include "ui/stats_export_file.h"
#include "ui/ui_content.h"

int main(int argc, char** argv) {
  using namespace growdeck;
  return run(argc, argv, createUiContent,
             [](const std::string& target, const std::string& format, const KeyLabelMap& labels) {
               // "json" is the format of a name ending in ".json".
               const auto chosen = format.empty() ? std::nullopt : exportFormatOf("." + format);
               return exportSavedStats(defaultStorePath(), target, chosen, labels);
             });
}
