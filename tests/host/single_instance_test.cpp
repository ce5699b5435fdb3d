// One running copy per user: the copy holding the lock hears a later start's request to show
// its window through its socket, a request being the one line "show"; without the lock or the
// socket a later start is told it did not answer.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "host/single_instance.h"
#include "tests/support/temp_folder.h"

namespace growdeck {
namespace {

// The socket's notifiers fire in the event loop: it runs until `done` says so, `limitMs` at
// most. The answer is `done`'s last.
bool runEventsUntil(const std::function<bool()>& done, int limitMs = 2000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Runs the event loop a little while, for whatever might still arrive.
void runEventsAWhile() {
  runEventsUntil([] { return false; }, 200);
}

SingleInstance::Paths pathsIn(const testing::TempFolder& folder) {
  return {folder.path() / "data" / "instance.lock", folder.path() / "growdeck.socket", ":7"};
}

// A client of the socket as another program would be: connected, or -1.
int connectTo(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

void sendText(int fd, const std::string& text) {
  ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// The copy that holds the lock and listens, counting the requests it hears.
class ListeningCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(running, nullptr);
    running->listen([this] { ++shown; });
  }

  testing::TempFolder folder;
  const SingleInstance::Paths paths = pathsIn(folder);
  std::unique_ptr<SingleInstance> running = SingleInstance::claim(paths);
  int shown = 0;
};

TEST_F(ListeningCopy, ALaterStartAsksItToShowItsWindow) {
  SingleInstance::RunningCopy found;
  EXPECT_EQ(SingleInstance::claim(paths, &found), nullptr) << "the lock is held";
  EXPECT_TRUE(found.shown);
  EXPECT_FALSE(found.elsewhere);
  EXPECT_EQ(found.display, ":7");
  EXPECT_TRUE(runEventsUntil([this] { return shown == 1; }));
  EXPECT_EQ(std::filesystem::status(paths.socket).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "only the user may reach it";
}

// Whatever a client writes and however it arrives, only whole "show" lines count.
TEST_F(ListeningCopy, HearsOnlyTheShowLine) {
  const int chatty = connectTo(paths.socket);
  ASSERT_GE(chatty, 0);
  sendText(chatty, "hello\nshowing\nshow\nshow");  // the last line never ends
  ::close(chatty);
  EXPECT_TRUE(runEventsUntil([this] { return shown == 1; }));

  const int slow = connectTo(paths.socket);
  ASSERT_GE(slow, 0);
  sendText(slow, "sh");
  runEventsAWhile();
  EXPECT_EQ(shown, 1) << "half a line is not a request";
  sendText(slow, "ow\n");
  EXPECT_TRUE(runEventsUntil([this] { return shown == 2; }));
  ::close(slow);

  const int endless = connectTo(paths.socket);
  ASSERT_GE(endless, 0);
  sendText(endless, std::string(4096, 'x'));
  runEventsAWhile();
  EXPECT_EQ(shown, 2);
  ::close(endless);
  EXPECT_TRUE(SingleInstance::claim(paths) == nullptr) << "still the running copy after all that";
  EXPECT_TRUE(runEventsUntil([this] { return shown == 3; }));
}

TEST(SingleInstance, ACopyThatDoesNotListenDidNotAnswerAndOneThatEndedLeavesNothingBehind) {
  testing::TempFolder folder;
  const SingleInstance::Paths paths = pathsIn(folder);
  {
    auto running = SingleInstance::claim(paths);
    ASSERT_NE(running, nullptr);
    SingleInstance::RunningCopy found;
    EXPECT_EQ(SingleInstance::claim(paths, &found), nullptr);
    EXPECT_FALSE(found.shown) << "nobody listens";

    running->listen([] {});
    EXPECT_TRUE(std::filesystem::exists(paths.socket));
  }
  EXPECT_FALSE(std::filesystem::exists(paths.socket)) << "the socket goes with its copy";
  EXPECT_NE(SingleInstance::claim(paths), nullptr) << "and so does the lock";
}

}  // namespace
}  // namespace growdeck
