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

void request_accessibility() {
  auto folder = executableFolder();
  if (!folder) return;
  if (auto page = findHelpPage(*folder)) openWithDesktop(page->string());
}

std::optional<std::filesystem::path> findHelpPage(const std::filesystem::path& executableFolder) {
  for (const auto& share : {executableFolder / "share", executableFolder.parent_path() / "share"}) {
    auto page = share / "growdeck" / kHelpPageName;
    std::error_code error;
    if (std::filesystem::is_regular_file(page, error)) return page;
  }
  return std::nullopt;
}

void openWithDesktop(const std::string& target) {
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the finished child stays a zombie until the program ends; harmless.
  }
}

}  // namespace growdeck
