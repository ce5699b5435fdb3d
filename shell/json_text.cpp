#include "shell/json_text.h"

namespace growdeck {

using json = nlohmann::json;

std::optional<json> parseJsonText(std::string_view text) {
  // The parser itself keeps its own stack, but copying, comparing and writing a document
  // recurse; a cheap pass over the text turns away anything nested too deeply first.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return std::nullopt;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  try {
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace growdeck
