#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace growdeck {

// Whether the key listener can see the keyboard. On X11 nothing has to be granted: the answer
// is whether the X server offers XInput 2.2. On a Wayland session keys are read from the
// kernel's input devices, and the answer is whether at least one keyboard among them can be
// opened for reading. Never shows anything to the user.
bool check_accessibility();

// Opens the help page that explains what the key listener needs on Linux, through the
// desktop's opener, without waiting for it. Returns what the permission screen tells the user:
// where the page is, and what is missing when it could not be opened.
std::string request_accessibility();

// Asks the X server named by DISPLAY over a short-lived connection of its own.
bool xServerOffersXInput22();

// The help page shipped with the program, looked up beside the executable's folder: in
// share/growdeck under the build tree, or in ../share/growdeck once installed.
inline constexpr const char* kHelpPageName = "keyboard-access.html";
std::optional<std::filesystem::path> findHelpPage(const std::filesystem::path& executableFolder);

// Starts `xdg-open target` as a child, found through PATH, without a shell and without
// waiting; the child is reaped in the background so none is left as a zombie. False when
// there is no xdg-open to start.
bool openWithDesktop(const std::string& target);

// What the user is told after asking for the help page: `page` is the page found (nothing when
// it is missing from beside `executableFolder`), `openerStarted` whether xdg-open could start.
std::string helpPageOutcome(const std::optional<std::filesystem::path>& page, bool openerStarted,
                            const std::filesystem::path& executableFolder);

}  // namespace growdeck
