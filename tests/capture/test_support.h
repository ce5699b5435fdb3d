#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "capture/key_listener.h"

namespace growdeck::testing {

// Collects the ids a listener emits, from its emitter thread.
class EmittedKeys {
 public:
  EmitKeyPress emitter();
  // Waits until at least `count` ids have arrived; false after `timeout`.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until `id` has arrived: a marker key pressed last, when how many keys come before it
  // is not known (a held key's repeats); false after `timeout`.
  bool waitForId(std::string_view id, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<std::string> ids();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> ids_;
};

// A private Xvfb server on a display number it picks itself.
class Xvfb {
 public:
  // Clients reach it through its local socket, or with `Reach::Tcp` over TCP on the loopback
  // address as a remote client would.
  enum class Reach { Local, Tcp };
  explicit Xvfb(Reach reach = Reach::Local);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N" or "127.0.0.1:N", or empty if the server did not come up.
  const std::string& display() const { return display_; }
  // Ends the server, as a server that goes away does, and waits until it is gone.
  void stop();

 private:
  int pid_ = -1;
  std::string display_;
};

// One private X server for each suite built on this, shared by the suite's tests.
template <typename Base = ::testing::Test>
class XvfbSuite : public Base {
 protected:
  static void SetUpTestSuite() { server_ = new Xvfb; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start"; }

  static inline Xvfb* server_ = nullptr;
};

// Names parameterised tests after the route they listen through.
inline const char* routeName(X11KeyRoute route) { return route == X11KeyRoute::Record ? "Record" : "RawEvents"; }

// Runs a program found through PATH and returns its exit status (-1 if it could not run).
int run(const std::vector<std::string>& argv);

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Sends everything written to standard error into a file until take() or destruction.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string take();

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace growdeck::testing
