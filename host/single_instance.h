#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QLocalServer>

namespace growdeck {

// What a second start says, after "Failed to setup app: ".
inline constexpr const char* kAlreadyRunning = "Growdeck is already running";

// One running copy per user, whatever display or session it was started from: the copy that
// holds a lock on a file in the data folder is the only one that may write the store. The
// lock is the kernel's (flock), so it goes with the process however that ends, and the next
// start takes it over from a copy that died. The running copy also listens on a local socket
// in the runtime folder, through which a later start asks it to show its window.
class SingleInstance {
 public:
  struct Paths {
    std::filesystem::path lockFile;
    std::filesystem::path socket;
  };
  // instance.lock beside store.json; the socket in the user's runtime folder.
  static Paths defaultPaths();

  // Takes the lock. When another copy holds it, asks that copy to show its window and
  // returns null. When the lock cannot be taken at all (an unwritable data folder), says why
  // on standard error and runs unguarded: refusing to start would not save anything.
  static std::unique_ptr<SingleInstance> claim(const Paths& paths);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Calls onShow on the UI thread each time a later start asks.
  void listen(std::function<void()> onShow);

 private:
  SingleInstance(int lockFd, Paths paths);

  int lockFd_ = -1;
  Paths paths_;
  QLocalServer server_;
};

}  // namespace growdeck
