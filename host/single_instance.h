#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace growdeck {

// What a second start says once the running copy has been asked to show its window: it did
// what the user wanted, so it ends with status 0.
inline constexpr const char* kAlreadyRunning = "Growdeck is already running; showing its window";
// ... and when the running copy did not take the request (it hangs, or its socket is gone).
inline constexpr const char* kAlreadyRunningUnreachable =
    "Growdeck is already running, but it did not answer; its window could not be shown";

// What a second start says when the running copy is in another session of the user (another
// runtime folder, so its socket cannot be reached): where it runs, from its lock file.
std::string already_running_elsewhere(const std::string& display);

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
    // Where this copy shows its window ($DISPLAY, else $WAYLAND_DISPLAY), for a later start
    // from another session to say.
    std::string display;
  };
  // instance.lock beside store.json; the socket in the user's runtime folder.
  static Paths defaultPaths();

  // The copy that holds the lock, as a later start finds it.
  struct RunningCopy {
    bool shown = false;      // it took the request to show its window
    bool elsewhere = false;  // its socket is in another runtime folder: another session
    std::string display;     // where it shows its window, as its lock file says
  };

  // Takes the lock and writes into the lock file where this copy runs. When another copy
  // holds it, reads where that copy runs; asks it to show its window unless it is in another
  // session; fills `running` and returns null. When the lock cannot be taken at all (an
  // unwritable data folder), says why on standard error and runs unguarded: refusing to start
  // would not save anything.
  static std::unique_ptr<SingleInstance> claim(const Paths& paths, RunningCopy* running = nullptr);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Calls onShow on the UI thread each time a later start asks.
  void listen(std::function<void()> onShow);

 private:
  SingleInstance(int lockFd, Paths paths);
  void acceptRequests();
  void readRequest(int connectionFd);

  // A later start's connection and what it has sent so far.
  struct Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::string received;
  };

  int lockFd_ = -1;
  Paths paths_;
  std::function<void()> onShow_;
  // A plain Unix socket watched by the event loop: Qt's local server would bring in Qt Network
  // and the libraries behind it, over a megabyte of memory, for one line of text.
  int serverFd_ = -1;
  std::unique_ptr<QSocketNotifier> serverNotifier_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace growdeck
