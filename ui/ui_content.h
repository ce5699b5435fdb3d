#pragma once

#include <memory>

class QWidget;

namespace growdeck {

class MessageBridge;
class WindowOperations;

// Everything that fills the window: the game and what draws it. Destroying the returned widget
// ends the game cleanly, with a final save.
std::unique_ptr<QWidget> createUiContent(MessageBridge& bridge, WindowOperations& window);

}  // namespace growdeck
