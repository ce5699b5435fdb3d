#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "capture/key_listener.h"
#include "capture/permission.h"
#include "refusing_x_proxy.h"
#include "test_support.h"

namespace growdeck {
namespace {

using testing::EmittedKeys;
using testing::RefusingXProxy;
using testing::routeName;
using testing::ScopedEnv;
using testing::StderrCapture;
using testing::XvfbSuite;
using State = KeyListener::State;
using Ids = std::vector<std::string>;

class XServerTest : public XvfbSuite<> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (HasFatalFailure()) return;
    display_ = std::make_unique<ScopedEnv>("DISPLAY", server_->display().c_str());
  }

  // Presses and releases each key through XTEST, like a user typing. A number is an X keycode:
  // xdotool reaches right-hand modifiers by keysym only together with their left twin.
  static void press(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(testing::run(argv), 0);
  }

  std::unique_ptr<ScopedEnv> display_;
};

// Each test starts its own listener, once for each way of watching the keyboard.
class X11KeyListenerTest : public XServerTest, public ::testing::WithParamInterface<X11KeyRoute> {
 protected:
  std::unique_ptr<KeyListener> startListening(EmittedKeys& keys) {
    auto listener = startX11KeyListener(keys.emitter(), GetParam());
    EXPECT_EQ(listener->waitForStart(std::chrono::seconds(10)), State::Listening);
    return listener;
  }
};

TEST_P(X11KeyListenerTest, ReportsPressesInOrderAndNotReleases) {
  EmittedKeys keys;
  auto listener = startListening(keys);

  press({"a", "shift"});
  ASSERT_TRUE(keys.waitFor(2));
  // The Escape press is a marker: once it is in, every earlier event has been seen.
  press({"Escape"});
  ASSERT_TRUE(keys.waitFor(3));
  listener.reset();
  EXPECT_EQ(keys.ids(), (Ids{"KeyA", "ShiftLeft", "Escape"}));
}

TEST_P(X11KeyListenerTest, KeysWithoutPlotsGiveNothing) {
  EmittedKeys keys;
  auto listener = startListening(keys);

  press({"Caps_Lock", "Caps_Lock", "105", "F1", "Up", "KP_1", "Home", "b"});
  ASSERT_TRUE(keys.waitFor(1));
  listener.reset();
  EXPECT_EQ(keys.ids(), (Ids{"KeyB"}));
}

TEST_P(X11KeyListenerTest, ModifiersAndEveryRowInPressOrder) {
  EmittedKeys keys;
  auto listener = startListening(keys);

  const std::vector<std::string> sequence{// 62, 108 and 134: right Shift, right Alt, right Super.
                                          "grave",        "1",         "minus",     "BackSpace", "Tab",        "q",
                                          "bracketright", "backslash", "Control_L", "semicolon", "apostrophe", "Return",
                                          "Shift_L",      "slash",     "62",        "Alt_L",     "Super_L",    "space",
                                          "108",          "134"};
  const Ids expected{"BackQuote",  "Num1",        "Minus",     "Delete", "Tab",      "KeyQ",      "RightBracket",
                     "BackSlash",  "ControlLeft", "SemiColon", "Quote",  "Return",   "ShiftLeft", "Slash",
                     "ShiftRight", "AltLeft",     "MetaLeft",  "Space",  "AltRight", "MetaRight"};
  // Many rounds in one burst, to see that the queue keeps the order under load.
  std::vector<std::string> burst;
  Ids expectedBurst;
  for (int round = 0; round < 10; ++round) {
    burst.insert(burst.end(), sequence.begin(), sequence.end());
    expectedBurst.insert(expectedBurst.end(), expected.begin(), expected.end());
  }
  press(burst);
  ASSERT_TRUE(keys.waitFor(expectedBurst.size()));
  listener.reset();
  EXPECT_EQ(keys.ids(), expectedBurst);
}

TEST_F(XServerTest, PermissionAnswersWhetherTheServerOffersXInput22) {
  EXPECT_TRUE(check_accessibility());
  {
    ScopedEnv noDisplay("DISPLAY", nullptr);
    EXPECT_FALSE(check_accessibility());
  }
  {
    // A display nobody serves.
    ScopedEnv deadDisplay("DISPLAY", ":4093");
    EXPECT_FALSE(check_accessibility());
  }
}

// Holding a key down: the server's autorepeat generates further presses after its repeat
// delay (660 ms by default); the key is held for well over that.
void holdKey(const char* key) {
  const std::string script = std::string("xdotool keydown ") + key + "; sleep 1.5; xdotool keyup " + key;
  ASSERT_EQ(testing::run({"sh", "-c", script}), 0);
}

// One rule on both routes: a held letter counts its repeats, a held modifier counts once,
// even where the server is told to repeat it (xset r on Shift's keycode 50).
TEST_P(X11KeyListenerTest, HeldLetterCountsItsRepeatsAndAHeldModifierOnce) {
  ASSERT_EQ(testing::run({"xset", "r", "on"}), 0);
  ASSERT_EQ(testing::run({"xset", "r", "50"}), 0);
  EmittedKeys keys;
  auto listener = startListening(keys);

  holdKey("a");
  holdKey("shift");
  press({"Escape"});
  // Not a count of keys: the a's repeats alone may make any count before the Escape is read.
  ASSERT_TRUE(keys.waitForId("Escape"));
  listener.reset();
  ASSERT_EQ(testing::run({"xset", "-r", "50"}), 0);
  auto ids = keys.ids();
  ASSERT_EQ(ids.back(), "Escape");
  ids.pop_back();
  ASSERT_EQ(ids.back(), "ShiftLeft");
  ids.pop_back();
  EXPECT_EQ(ids, Ids(ids.size(), "KeyA")) << "Shift once, after the a's";
  // 1.5 s held: the server's default delay of 660 ms and 25 repeats a second give about 20.
  EXPECT_GE(ids.size(), 5U);
  EXPECT_LE(ids.size(), 40U);
}

// A listener too busy to read gets a held key's press and release at once, long after the
// server saw them; it counts the repeats the server made in between all the same.
TEST_P(X11KeyListenerTest, AListenerThatReadsLateCountsTheSameRepeats) {
  RefusingXProxy proxy(server_->display());
  ASSERT_FALSE(proxy.display().empty());
  EmittedKeys keys;
  std::unique_ptr<KeyListener> listener;
  {
    ScopedEnv throughProxy("DISPLAY", proxy.display().c_str());
    listener = startListening(keys);
  }
  proxy.holdBack(true);
  holdKey("a");
  press({"Escape"});
  proxy.holdBack(false);
  ASSERT_TRUE(keys.waitForId("Escape"));
  listener.reset();
  const auto ids = keys.ids();
  const auto held = std::count(ids.begin(), ids.end(), "KeyA");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Escape"), 1);
  EXPECT_EQ(static_cast<std::size_t>(held) + 1, ids.size());
  // As when read in time: 1.5 s held at the default delay and rate give about 20.
  EXPECT_GE(held, 5);
  EXPECT_LE(held, 40);
}

INSTANTIATE_TEST_SUITE_P(Routes, X11KeyListenerTest, ::testing::Values(X11KeyRoute::Record, X11KeyRoute::RawEvents),
                         [](const auto& info) { return std::string(routeName(info.param)); });

class X11KeyListenerFailure : public ::testing::TestWithParam<X11KeyRoute> {};

TEST_P(X11KeyListenerFailure, WithoutADisplayOneLineOnStandardErrorAndNothingElse) {
  ScopedEnv noDisplay("DISPLAY", nullptr);
  EmittedKeys keys;
  StderrCapture captured;
  auto listener = startX11KeyListener(keys.emitter(), GetParam());
  EXPECT_EQ(listener->waitForStart(std::chrono::seconds(10)), State::Failed);
  listener.reset();
  EXPECT_EQ(captured.take(), "Failed to start key listener: cannot connect to the X server\n");
  EXPECT_TRUE(keys.ids().empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, X11KeyListenerFailure, ::testing::Values(X11KeyRoute::Record, X11KeyRoute::RawEvents),
                         [](const auto& info) { return std::string(routeName(info.param)); });

}  // namespace
}  // namespace growdeck
