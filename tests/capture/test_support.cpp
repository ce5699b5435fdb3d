#include "test_support.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace growdeck::testing {

EmitKeyPress EmittedKeys::emitter() {
  return [this](std::string_view id) {
    {
      std::lock_guard lock(mutex_);
      ids_.emplace_back(id);
    }
    arrived_.notify_all();
  };
}

bool EmittedKeys::waitFor(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return ids_.size() >= count; });
}

bool EmittedKeys::waitForId(std::string_view id, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); });
}

std::vector<std::string> EmittedKeys::ids() {
  std::lock_guard lock(mutex_);
  return ids_;
}

namespace {

pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

Xvfb::Xvfb(Reach reach) {
  int fds[2];
  if (pipe(fds) != 0) return;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keep the server's chatter out of the test log.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24",
                reach == Reach::Tcp ? "-listen" : "-nolisten", "tcp", "-noreset"},
               &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  while (pid_ > 0 && poll(&readable, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (!number.empty()) display_ = (reach == Reach::Tcp ? "127.0.0.1:" : ":") + number;
}

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int run(const std::vector<std::string>& argv) {
  pid_t pid = spawn(argv, nullptr);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  file_ = memfd_create("stderr", MFD_CLOEXEC);
  saved_ = dup(2);
  dup2(file_, 2);
}

StderrCapture::~StderrCapture() { take(); }

std::string StderrCapture::take() {
  if (saved_ < 0) return {};
  std::fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
  saved_ = -1;
  std::string text;
  lseek(file_, 0, SEEK_SET);
  char buffer[512];
  ssize_t n;
  while ((n = read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(file_);
  return text;
}

}  // namespace growdeck::testing
