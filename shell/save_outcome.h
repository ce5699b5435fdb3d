#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace growdeck {

// Whether the program's saved game is out of date on disk: the last save failed, or the
// store refused to save over a file it could not read. Read from any thread.
bool lastSaveFailed();

// Records how a save of `file` went. The first failure writes one line on standard error,
// and so does the first success after failures; the ones between are silent, as the next
// save tries again with the whole game.
void noteSaveOutcome(const std::filesystem::path& file, std::error_code error);

// The store will not save over `file` during this run; it has said why.
void noteSavingRefused();

}  // namespace growdeck
