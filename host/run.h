#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace growdeck {

class MessageBridge;
class WindowOperations;

using UiFactory = std::function<std::unique_ptr<QWidget>(MessageBridge&, WindowOperations&)>;

// The program: sets up the host, puts the UI made by createUi into the window and runs the
// event loop. Returns the exit status once the UI has been torn down (and the game saved).
int run(const UiFactory& createUi);

}  // namespace growdeck
