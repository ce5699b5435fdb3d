#include "capture/permission.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "capture/evdev_devices.h"
#include "capture/key_listener.h"
#include "shell/desktop_session.h"

extern char** environ;

namespace growdeck {

namespace {

std::optional<std::filesystem::path> executableFolder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return exe.parent_path();
}

}  // namespace

bool check_accessibility() {
  if (sessionKeyBackend() == KeyBackend::Evdev) return anyKeyboardReadable(kInputDeviceFolder, hasLetterKeys);
  return xServerOffersXInput22();
}

std::string request_accessibility() {
  const std::filesystem::path folder = executableFolder().value_or(std::filesystem::path());
  const auto page = folder.empty() ? std::nullopt : findHelpPage(folder);
  const bool started = page && openWithDesktop(page->string());
  return helpPageOutcome(page, started, folder);
}

std::string helpPageOutcome(const std::optional<std::filesystem::path>& page, bool openerStarted,
                            const std::filesystem::path& executableFolder) {
  if (!page) {
    return std::string("The help page is missing: ") + kHelpPageName + " belongs in " +
           (executableFolder / "share" / "growdeck").string() + " or " +
           (executableFolder.parent_path() / "share" / "growdeck").string() + ".";
  }
  if (!openerStarted) {
    return "xdg-open is missing (it comes with xdg-utils), so the help page cannot be opened from here. Open it in "
           "a browser: " +
           page->string();
  }
  return "Opening the help page in your browser. If nothing opens, it is at " + page->string();
}

std::optional<std::filesystem::path> findHelpPage(const std::filesystem::path& executableFolder) {
  for (const auto& share : {executableFolder / "share", executableFolder.parent_path() / "share"}) {
    auto page = share / "growdeck" / kHelpPageName;
    std::error_code error;
    if (std::filesystem::is_regular_file(page, error)) return page;
  }
  return std::nullopt;
}

bool openWithDesktop(const std::string& target) {
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the finished child stays a zombie until the program ends; harmless.
  }
  return true;
}

}  // namespace growdeck
