#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace growdeck {

class MessageBridge;
class WindowOperations;

using UiFactory = std::function<std::unique_ptr<QWidget>(MessageBridge&, WindowOperations&)>;

// The program: answers the command line (argc and argv as main has them), sets up the host,
// puts the UI made by createUi into the window and runs the event loop. Returns the exit
// status once the UI has been torn down (and the game saved).
int run(int argc, char** argv, const UiFactory& createUi);

}  // namespace growdeck
