#include "capture/evdev_devices.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "capture/key_listener.h"
#include "fake_input_folder.h"
#include "temp_folder.h"

namespace growdeck {
namespace {

namespace fs = std::filesystem;
using testing::isFakeKeyboard;
using testing::plugKeyboard;
using testing::TempFolder;

// The permission check as an ordinary user sees it. Root opens any file whatever its mode,
// so when the tests run as root the check runs in a child that has become nobody.
bool readableByUser(const fs::path& folder) {
  if (geteuid() != 0) return anyKeyboardReadable(folder, isFakeKeyboard);
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    _exit(anyKeyboardReadable(folder, isFakeKeyboard) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become nobody";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(EvdevDevices, OnlyEventNodesAreDevices) {
  EXPECT_TRUE(isEventDeviceName("event0"));
  EXPECT_TRUE(isEventDeviceName("event17"));
  for (const char* name : {"event", "eventX", "event1a", "mouse0", "mice", "by-id", "js0", "xevent1"}) {
    EXPECT_FALSE(isEventDeviceName(name)) << name;
  }
}

TEST(EvdevDevices, SomethingThatIsNoInputDeviceHasNoLetterKeys) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(hasLetterKeys(fds[0]));
  close(fds[0]);
  close(fds[1]);
}

TEST(EvdevDevices, PermissionNeedsOneReadableKeyboard) {
  TempFolder root;
  const auto input = root.path() / "input";
  EXPECT_FALSE(anyKeyboardReadable(input, isFakeKeyboard)) << "no folder at all";

  fs::create_directories(input / "by-id");
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(input, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  plugKeyboard(input / "mouse0");  // a keyboard's pipe, but not an event node
  root.write("input/event1", "");  // an event node that is not a keyboard
  fs::permissions(input / "event1", fs::perms::all);
  plugKeyboard(input / "event2");  // a keyboard nobody but its owner may read
  EXPECT_FALSE(readableByUser(input));

  fs::permissions(input / "event2", fs::perms::others_read, fs::perm_options::add);
  EXPECT_TRUE(readableByUser(input));
}

TEST(EvdevDevices, WaylandSessionChoosesEvdev) {
  struct Case {
    const char* waylandDisplay;
    const char* sessionType;
    bool wayland;
  };
  const Case cases[] = {
      {nullptr, nullptr, false},  {"", "x11", false},         {nullptr, "tty", false}, {"wayland-0", nullptr, true},
      {nullptr, "wayland", true}, {"wayland-1", "x11", true}, {"", "wayland", true},   {nullptr, "Wayland-ish", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isWaylandSession(c.waylandDisplay, c.sessionType), c.wayland)
        << (c.waylandDisplay ? c.waylandDisplay : "(unset)") << " " << (c.sessionType ? c.sessionType : "(unset)");
  }
}

}  // namespace
}  // namespace growdeck
