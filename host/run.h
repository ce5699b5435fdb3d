#pragma once

#include <functional>
#include <memory>
#include <string>

#include "capture/keyboard_layout.h"

class QWidget;

namespace growdeck {

class MessageBridge;
class WindowOperations;

using UiFactory = std::function<std::unique_ptr<QWidget>(MessageBridge&, WindowOperations&)>;

// `--export-stats TARGET [--export-format FORMAT]`: writes the saved farm's figures with the
// keys' labels given and returns the exit status. FORMAT is "csv", "json" or empty.
using StatsExporter =
    std::function<int(const std::string& target, const std::string& format, const KeyLabelMap& labels)>;

// The program: answers the command line (argc and argv as main has them), sets up the host,
// puts the UI made by createUi into the window and runs the event loop. Returns the exit
// status once the UI has been torn down (and the game saved). An export runs exportStats
// instead, before anything of Qt, the display or the one-copy lock.
int run(int argc, char** argv, const UiFactory& createUi, const StatsExporter& exportStats);

}  // namespace growdeck
