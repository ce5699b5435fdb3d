#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace growdeck {

enum class ShortcutState { Pressed, Released };

// The program's one system-wide shortcut, Super+Shift+K (the K key wherever the layout puts
// its letter). The platform code lives in its own source file; this header names no OS type.
class GlobalShortcut {
 public:
  using Handler = std::function<void(ShortcutState)>;

  virtual ~GlobalShortcut() = default;

  // Registers the shortcut and starts reporting its presses and releases to onEvent on the
  // calling (UI) thread. On failure returns the reason, for example when another program
  // holds the combination.
  static std::unique_ptr<GlobalShortcut> registerToggle(Handler onEvent, std::string& error);
};

}  // namespace growdeck
