#pragma once

#include <string>
#include <string_view>

#include "shell/application_id.h"

namespace growdeck {

// What the program asks of the desktop's GlobalShortcuts portal for its toggle shortcut.
inline constexpr std::string_view kPortalShortcutId = "toggle-window";
inline constexpr std::string_view kPortalShortcutDescription = "Show or hide Growdeck";

// Unsandboxed programs name themselves to the portal by the basename of their .desktop entry.
inline constexpr std::string_view kPortalAppId = kApplicationId;

// The object path on which the portal answers a request made with `token` as its handle_token
// by the bus client `uniqueName`: the client's unique name loses its leading colon and its
// dots become underscores (":1.42" answers on ".../request/1_42/<token>").
std::string portalRequestPath(std::string_view uniqueName, std::string_view token);

}  // namespace growdeck
