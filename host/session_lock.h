#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace growdeck {

// The desktop's reporters of its lock screen that Growdeck listens to. A desktop offers some
// of them, or none.
enum class LockReporter : std::size_t {
  Logind,                  // the session's LockedHint, on the system bus
  FreedesktopScreenSaver,  // org.freedesktop.ScreenSaver, on the session bus
  GnomeScreenSaver,        // org.gnome.ScreenSaver, on the session bus
};
inline constexpr std::size_t kLockReporterCount = 3;

// Whether the session is locked, from what each reporter said last. Locked while any reporter
// that is there says so: a locker that shows itself through one interface only still counts,
// and a reporter that leaves the bus no longer holds the session locked. With no reporter the
// session is never locked.
//
// Each reporter is asked once when it appears and then tells of changes by itself; a change
// told after a question was asked is newer than the answer, so that answer is dropped.
class SessionLockState {
 public:
  // What the reporter said by itself, or nothing once it has left. True when locked() changed.
  bool said(LockReporter reporter, std::optional<bool> locked);

  // A question is sent to the reporter; pass the ticket to answered().
  unsigned asked(LockReporter reporter);
  // The answer to the question with this ticket: nothing when the reporter could not answer.
  // Ignored when the reporter has said something since the question. True when locked() changed.
  bool answered(LockReporter reporter, unsigned ticket, std::optional<bool> locked);

  bool locked() const;

 private:
  struct Reporter {
    std::optional<bool> locked;
    unsigned lastTicket = 0;
    bool saidSinceAsked = false;
  };
  bool set(Reporter& reporter, std::optional<bool> locked);

  std::array<Reporter, kLockReporterCount> reporters_{};
};

}  // namespace growdeck
