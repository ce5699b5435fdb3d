#pragma once

#include <filesystem>
#include <memory>

#include "farm/model_ports.h"

namespace growdeck {

// The saved game in store.json in the user's data folder. Loading reads the file on a thread
// of its own and answers later on the calling thread's event loop; saving hands the record to
// the store's writer thread.
// Destroying the store returns only once every save made so far is on disk, so tearing the
// UI down on quit leaves the final save written.
std::unique_ptr<GameStore> makeGameStore();
// The same, bound to another file.
std::unique_ptr<GameStore> makeGameStore(const std::filesystem::path& file);

}  // namespace growdeck
