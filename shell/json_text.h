#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace growdeck {

// Deepest nesting of arrays and objects that a loaded file may have. Files the program
// writes nest five deep; the limit keeps the recursive parts of the JSON library (copying,
// comparing, writing) far from the end of the stack.
inline constexpr int kMaxJsonNesting = 256;

// Parses untrusted JSON text: nullopt when it is not JSON, or nests deeper than
// kMaxJsonNesting. Never throws.
std::optional<nlohmann::json> parseJsonText(std::string_view text);

}  // namespace growdeck
