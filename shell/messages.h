#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/message_names.h"

// Every message between the host and the UI, declared once. The bridge takes only these
// names, so a misspelt one does not compile instead of being dropped at run time.
namespace growdeck::messages {

// Commands, sent by the UI and answered later by the host.
inline constexpr CommandName kCheckAccessibility{"check_accessibility"};      // answer: bool
// answer: the text to show, where the help page is or what is missing
inline constexpr CommandName kRequestAccessibility{"request_accessibility"};
inline constexpr CommandName kStartListener{"start_listener"};                // answer: null; only the first starts

// Events, sent by the host to the UI.
inline constexpr EventName kKeyPress{"key-press"};                    // payload: keyPressPayload
inline constexpr EventName kToggleStats{"toggle-stats"};              // payload: null
inline constexpr EventName kToggleHeatmap{"toggle-heatmap"};          // payload: null
inline constexpr EventName kTogglePerspective{"toggle-perspective"};  // payload: null
inline constexpr EventName kExportStats{"export-stats"};              // payload: null; opens the file dialog
// What each key reads in the user's layout, at start and on every layout change.
inline constexpr EventName kKeyLabels{"key-labels"};  // payload: keyLabelsPayload

// Events, sent by the UI to the host.
// Today's key presses, whenever the count changes: {"count": n}. The tray icon's tooltip shows it.
inline constexpr EventName kTodayKeyPresses{"today-key-presses"};

// The payload of a key press: {"key_code": keyId}, and nothing else.
nlohmann::json keyPressPayload(std::string_view keyId);

// The key id of a key-press payload; nullopt unless it is an object whose `key_code` is a
// string. Other members are ignored.
std::optional<std::string> keyPressKeyId(const nlohmann::json& payload);

// Key id → the text that key types in the user's layout.
using KeyLabels = std::map<std::string, std::string, std::less<>>;

// The payload of a key-labels event: {"labels": {"KeyA": "Q", ...}}.
nlohmann::json keyLabelsPayload(const KeyLabels& labels);

// The labels of a key-labels payload; members whose label is not a string, and anything that
// is not such an object, are left out.
KeyLabels keyLabelsFromPayload(const nlohmann::json& payload);

}  // namespace growdeck::messages
