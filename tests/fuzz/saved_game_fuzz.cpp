// Feeds arbitrary bytes to the saved-game loader as if they were store.json. Besides not
// crashing, a loaded game must come back unchanged from its own saved text: whatever the
// loader makes of a file, the next start reads the same game.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "farm/saved_game.h"
#include "shell/json_text.h"
#include "shell/store_writer.h"

namespace {

using growdeck::GameState;
using nlohmann::json;

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = growdeck::parseJsonText(text);
  if (!parsed) return 0;

  // A store file keeps the game under `gameState`; a bare game is tried as well, so that the
  // fuzzer reaches the migration without first finding the wrapper.
  const bool inStore = parsed->is_object() && parsed->contains("gameState");
  const json& value = inStore ? parsed->at("gameState") : *parsed;
  const GameState game = growdeck::migrateGameState(value);

  const json saved = growdeck::toJson(game);
  check(saved.size() == 7);
  const std::string savedText = inStore ? growdeck::storeFileText({{"gameState", saved}}) : saved.dump(2);
  const auto reread = growdeck::parseJsonText(savedText);
  check(reread.has_value());
  const GameState again = growdeck::migrateGameState(inStore ? reread->at("gameState") : *reread);
  check(growdeck::toJson(again) == saved);
  return 0;
}
