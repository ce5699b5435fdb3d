/*
 * Keeps one process-wide flag saying the saved game on disk is stale, printing a line on standard
 * error only when it flips; the mutex keeps concurrent reports from both printing.
 */
#include "shell/save_outcome.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace growdeck {
namespace {

std::atomic<bool> failing = false;
std::mutex reportMutex;

void writeLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool lastSaveFailed() { return failing; }

void noteSaveOutcome(const std::filesystem::path& file, std::error_code error) {
  std::lock_guard lock(reportMutex);
  const bool failed = static_cast<bool>(error);
  // exchange stores the new state and returns the old one; when they match nothing changed, so
  // nothing is printed.
  if (failed == failing.exchange(failed)) return;
  // Only the file's name and the system's reason, never what the game holds.
  if (failed) {
    writeLine("growdeck: could not save the game to " + file.string() + ": " + error.message() +
              "; it is kept in memory and saving is tried again\n");
  } else {
    writeLine("growdeck: saving the game to " + file.string() + " works again\n");
  }
}

void noteSavingRefused() { failing = true; }

}  // namespace growdeck
