#include "host/session_lock.h"

#include <algorithm>

namespace growdeck {

bool SessionLockState::set(Reporter& reporter, std::optional<bool> locked) {
  const bool before = this->locked();
  reporter.locked = locked;
  return this->locked() != before;
}

bool SessionLockState::said(LockReporter reporter, std::optional<bool> locked) {
  Reporter& entry = reporters_[static_cast<std::size_t>(reporter)];
  entry.saidSinceAsked = true;
  return set(entry, locked);
}

unsigned SessionLockState::asked(LockReporter reporter) {
  Reporter& entry = reporters_[static_cast<std::size_t>(reporter)];
  entry.saidSinceAsked = false;
  return ++entry.lastTicket;
}

bool SessionLockState::answered(LockReporter reporter, unsigned ticket, std::optional<bool> locked) {
  Reporter& entry = reporters_[static_cast<std::size_t>(reporter)];
  // An answer to an older question, or one overtaken by a change the reporter told since.
  if (ticket != entry.lastTicket || entry.saidSinceAsked) return false;
  return set(entry, locked);
}

bool SessionLockState::locked() const {
  return std::any_of(reporters_.begin(), reporters_.end(),
                     [](const Reporter& reporter) { return reporter.locked.value_or(false); });
}

}  // namespace growdeck
