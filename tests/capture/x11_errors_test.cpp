// X protocol errors and lost connections on the key listener's own connections. Xlib's own
// handlers end the process for either, so each test here would end the whole test program
// early if one of them ran.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/key_listener.h"
#include "capture/x11_connection.h"
#include "refusing_x_proxy.h"
#include "test_support.h"

// After GoogleTest: Xlib's macros (None among them) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/recordproto.h>

namespace growdeck {
namespace {

using testing::EmittedKeys;
using testing::RefusingXProxy;
using testing::routeName;
using testing::ScopedEnv;
using testing::StderrCapture;
using testing::Xvfb;
using testing::XvfbSuite;
using State = KeyListener::State;
using namespace std::chrono_literals;

class X11ConnectionTest : public XvfbSuite<> {};

TEST_F(X11ConnectionTest, KeepsAnErrorForTheConnectionItCameOnUntilAskedOnce) {
  X11Connection failing(server_->display().c_str());
  X11Connection other(server_->display().c_str());
  ASSERT_NE(failing.display(), nullptr);
  ASSERT_NE(other.display(), nullptr);

  // Window ids of this connection's own that it never created.
  XMapWindow(failing.display(), XAllocID(failing.display()));
  XMapWindow(failing.display(), XAllocID(failing.display()));
  EXPECT_EQ(other.check(), std::nullopt);
  EXPECT_EQ(failing.check(), "BadWindow (invalid Window parameter)");
  EXPECT_EQ(failing.check(), std::nullopt) << "only the first error counts, and only once";
  EXPECT_FALSE(failing.lost());
}

// The server refuses one request the listener needs to start; the listener says so in one line
// and ends, and the program goes on, able to listen on a connection that works.
struct Refusal {
  const char* name;
  X11KeyRoute route;
  const char* extension;
  int minorOpcode;
  const char* message;
};

const Refusal kRefusals[] = {
    {"RecordingContext", X11KeyRoute::Record, "RECORD", X_RecordCreateContext,
     "Failed to start key listener: the X server refused to record key presses: BadRequest "
     "(invalid request code or no such operation)\n"},
    {"RecordingStart", X11KeyRoute::Record, "RECORD", X_RecordEnableContext,
     "Failed to start key listener: the X server refused to record key presses: BadRequest "
     "(invalid request code or no such operation)\n"},
    {"RawEventSelection", X11KeyRoute::RawEvents, "XInputExtension", X_XISelectEvents,
     "Failed to start key listener: the X server refused raw key events: BadRequest "
     "(invalid request code or no such operation)\n"},
};

class X11KeyListenerRefused : public XvfbSuite<::testing::TestWithParam<Refusal>> {};

TEST_P(X11KeyListenerRefused, SaysWhyOnceAndTheProgramGoesOn) {
  const Refusal& refusal = GetParam();
  RefusingXProxy proxy(server_->display(), refusal.extension, refusal.minorOpcode);
  ASSERT_FALSE(proxy.display().empty()) << "the proxy did not start";
  {
    ScopedEnv display("DISPLAY", proxy.display().c_str());
    EmittedKeys keys;
    StderrCapture captured;
    auto listener = startX11KeyListener(keys.emitter(), refusal.route);
    EXPECT_EQ(listener->waitForStart(10s), State::Failed);
    listener.reset();
    EXPECT_EQ(captured.take(), refusal.message);
    EXPECT_EQ(proxy.refused(), 1);
    EXPECT_TRUE(keys.ids().empty());
  }

  ScopedEnv display("DISPLAY", server_->display().c_str());
  EmittedKeys keys;
  auto listener = startX11KeyListener(keys.emitter(), refusal.route);
  ASSERT_EQ(listener->waitForStart(10s), State::Listening);
  ASSERT_EQ(testing::run({"xdotool", "key", "b"}), 0);
  ASSERT_TRUE(keys.waitFor(1));
  listener.reset();
  EXPECT_EQ(keys.ids(), std::vector<std::string>{"KeyB"});
}

INSTANTIATE_TEST_SUITE_P(Requests, X11KeyListenerRefused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The server's errors concern requests, and the listener makes none while it listens; still,
// one that arrives is no reason to stop. Only through raw events: RECORD's data connection
// waits on one request for as long as it records, and libXtst stops reading the recording on
// an error for it.
class X11KeyListenerUnbiddenError : public XvfbSuite<> {};

TEST_F(X11KeyListenerUnbiddenError, SaysSoOnceAndListensOn) {
  RefusingXProxy proxy(server_->display());
  ASSERT_FALSE(proxy.display().empty()) << "the proxy did not start";
  ScopedEnv display("DISPLAY", proxy.display().c_str());
  EmittedKeys keys;
  StderrCapture captured;
  auto listener = startX11KeyListener(keys.emitter(), X11KeyRoute::RawEvents);
  ASSERT_EQ(listener->waitForStart(10s), State::Listening);

  // The error goes out before the key is pressed, so it arrives first; and the listener looks
  // at errors after each batch of keys, so once the next key is in, it has seen the error.
  std::size_t count = 0;
  for (const char* key : {"a", "b"}) {
    proxy.sendUnbiddenError();
    ASSERT_EQ(testing::run({"xdotool", "key", key}), 0);
    ASSERT_TRUE(keys.waitFor(++count));
  }
  ASSERT_EQ(testing::run({"xdotool", "key", "c"}), 0);
  ASSERT_TRUE(keys.waitFor(3));
  listener.reset();
  EXPECT_EQ(captured.take(),
            "Key listener ignored an error: BadValue (integer parameter out of range for operation)\n");
  EXPECT_EQ(keys.ids(), (std::vector<std::string>{"KeyA", "KeyB", "KeyC"}));
}

// The X server goes away under a listening listener. Through the local socket the listener
// sees the connection hang up; over TCP it only sees the end of the input, which Xlib meets
// inside a read and reports as an I/O error. Either way only the listener ends.
struct ServerLoss {
  X11KeyRoute route;
  Xvfb::Reach reach;
};

class X11KeyListenerServerLoss : public ::testing::TestWithParam<ServerLoss> {};

TEST_P(X11KeyListenerServerLoss, StopsAndSaysSoOnce) {
  Xvfb server(GetParam().reach);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ScopedEnv display("DISPLAY", server.display().c_str());
  EmittedKeys keys;
  auto listener = startX11KeyListener(keys.emitter(), GetParam().route);
  ASSERT_EQ(listener->waitForStart(10s), State::Listening);

  StderrCapture captured;
  server.stop();
  EXPECT_EQ(listener->waitForEnd(10s), State::Stopped);
  listener.reset();
  EXPECT_EQ(captured.take(), "Key listener stopped: lost the connection to the X server\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, X11KeyListenerServerLoss,
                         ::testing::Values(ServerLoss{X11KeyRoute::Record, Xvfb::Reach::Local},
                                           ServerLoss{X11KeyRoute::Record, Xvfb::Reach::Tcp},
                                           ServerLoss{X11KeyRoute::RawEvents, Xvfb::Reach::Local},
                                           ServerLoss{X11KeyRoute::RawEvents, Xvfb::Reach::Tcp}),
                         [](const auto& info) {
                           return std::string(routeName(info.param.route)) +
                                  (info.param.reach == Xvfb::Reach::Tcp ? "OverTcp" : "Locally");
                         });

}  // namespace
}  // namespace growdeck
