#include "capture/key_listener.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "capture/evdev_key_listener.h"
#include "shell/desktop_session.h"
#include "shell/key_latency_report.h"

namespace growdeck {

namespace {

[[noreturn]] void dieFailedToSpawn(const char* reason) {
  std::fprintf(stderr, "failed to spawn thread: %s\n", reason);
  std::_Exit(EXIT_FAILURE);
}

// One write of the whole line so that it never interleaves with other output.
void writeLine(std::string_view prefix, std::string_view reason) {
  std::string line(prefix);
  line.append(reason);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void KeySourceContext::push(std::string_view keyId) {
  key_latency::pressRead();
  listener_.queue_.push(keyId);
}

int KeySourceContext::stopFd() const { return listener_.stopPipe_[0]; }

void KeySourceContext::listening() { listener_.setState(KeyListener::State::Listening); }

void KeySourceContext::failed(std::string_view reason) {
  writeLine("Failed to start key listener: ", reason);
  listener_.setState(KeyListener::State::Failed);
}

void KeySourceContext::stopped(std::string_view reason) {
  writeLine("Key listener stopped: ", reason);
  listener_.setState(KeyListener::State::Stopped);
}

void KeySourceContext::ignored(std::string_view reason) {
  if (!listener_.ignoredOnce_.exchange(true)) writeLine("Key listener ignored an error: ", reason);
}

KeyListener::KeyListener(KeySource source, EmitKeyPress emitKeyPress) {
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) dieFailedToSpawn(std::strerror(errno));
  try {
    emitter_ = std::thread([this, emit = std::move(emitKeyPress)] {
      while (auto id = queue_.pop()) {
        try {
          emit(*id);
        } catch (...) {
          // A press that cannot be delivered is dropped; the next one may well get through.
        }
        queue_.handled();
      }
    });
    source_ = std::thread([this, source = std::move(source)] {
      KeySourceContext context(*this);
      source(context);
    });
  } catch (const std::system_error& error) {
    dieFailedToSpawn(error.what());
  }
}

KeyListener::~KeyListener() {
  const char stop = 1;
  [[maybe_unused]] auto written = write(stopPipe_[1], &stop, 1);
  source_.join();
  queue_.close();
  emitter_.join();
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

KeyListener::State KeyListener::waitForStart(std::chrono::milliseconds timeout) {
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait_for(lock, timeout, [this] { return state_ != State::Starting; });
  return state_;
}

KeyListener::State KeyListener::waitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait_for(lock, timeout, [this] { return state_ == State::Failed || state_ == State::Stopped; });
  return state_;
}

bool KeyListener::drain(std::chrono::milliseconds timeout) {
  // Presses still in the connection's buffers arrive within a few milliseconds of the last.
  constexpr std::chrono::milliseconds kQuiet{50};
  return queue_.waitUntilHandled(timeout, kQuiet);
}

void KeyListener::setState(State state) {
  {
    std::lock_guard lock(stateMutex_);
    state_ = state;
  }
  stateChanged_.notify_all();
}

namespace {
std::atomic<KeyListener*> programListener = nullptr;
}  // namespace

void start_key_listener(EmitKeyPress emitKeyPress) {
  auto listener = sessionKeyBackend() == KeyBackend::Evdev ? startEvdevKeyListener(std::move(emitKeyPress))
                                                           : startX11KeyListener(std::move(emitKeyPress));
  // The listener lives as long as the process: its threads are never stopped or joined.
  programListener = listener.release();
}

bool drain_key_listener(std::chrono::milliseconds timeout) {
  KeyListener* listener = programListener;
  return !listener || listener->drain(timeout);
}

}  // namespace growdeck
