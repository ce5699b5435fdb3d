#include "capture/evdev_key_listener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fake_input_folder.h"
#include "input_events.h"
#include "temp_folder.h"
#include "test_support.h"

namespace growdeck {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::EmittedKeys;
using testing::isFakeKeyboard;
using testing::keyEvent;
using testing::plugKeyboard;
using testing::released;
using testing::StderrCapture;
using testing::TempFolder;
using testing::typeOn;
using testing::writeAll;
using Ids = std::vector<std::string>;
using State = KeyListener::State;

class EvdevKeyListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(input_);
    plugKeyboard(input_ / "event0");
    root_.write("input/event1", "not a keyboard");
  }

  std::unique_ptr<KeyListener> startListening() {
    auto listener = startEvdevKeyListener(keys_.emitter(), input_, isFakeKeyboard);
    EXPECT_EQ(listener->waitForStart(std::chrono::seconds(10)), State::Listening);
    return listener;
  }

  TempFolder root_;
  fs::path input_ = root_.path() / "input";
  EmittedKeys keys_;
};

TEST_F(EvdevKeyListenerTest, CountsPressesAndRepeatsInOrderAndAHeldModifierOnce) {
  auto listener = startListening();
  const int keyboard = typeOn(input_ / "event0");
  ASSERT_GE(keyboard, 0);

  ASSERT_TRUE(
      writeAll(keyboard, bytesOf({keyEvent(KEY_A, 1), keyEvent(KEY_A, 2), keyEvent(KEY_A, 2), keyEvent(KEY_A, 0),
                                  keyEvent(KEY_RIGHTCTRL, 1), keyEvent(KEY_LEFTSHIFT, 1), keyEvent(KEY_LEFTSHIFT, 2),
                                  keyEvent(KEY_LEFTSHIFT, 2), keyEvent(KEY_LEFTSHIFT, 0)})));
  ASSERT_TRUE(keys_.waitFor(4));
  listener.reset();
  close(keyboard);
  EXPECT_EQ(keys_.ids(), (Ids{"KeyA", "KeyA", "KeyA", "ShiftLeft"}));
}

TEST_F(EvdevKeyListenerTest, PicksUpKeyboardsPluggedInLaterAndSurvivesOneVanishing) {
  auto listener = startListening();
  const int first = typeOn(input_ / "event0");
  ASSERT_GE(first, 0);

  plugKeyboard(input_ / "event5");
  const int second = typeOn(input_ / "event5");
  ASSERT_GE(second, 0) << "the new keyboard was never opened";
  ASSERT_TRUE(writeAll(second, bytesOf({keyEvent(KEY_B, 1)})));
  ASSERT_TRUE(keys_.waitFor(1));

  // The first keyboard goes away in the middle of a record.
  const std::string press = bytesOf({keyEvent(KEY_Z, 1), keyEvent(KEY_X, 1)});
  ASSERT_TRUE(writeAll(first, press.substr(0, sizeof(input_event) + 3)));
  close(first);
  EXPECT_TRUE(released(input_ / "event0")) << "the vanished keyboard was kept open";

  ASSERT_TRUE(writeAll(second, bytesOf({keyEvent(KEY_C, 1)})));
  ASSERT_TRUE(keys_.waitFor(3));

  // Plugged in again under the same name, as after a resume.
  fs::remove(input_ / "event0");
  plugKeyboard(input_ / "event0");
  const int again = typeOn(input_ / "event0");
  ASSERT_GE(again, 0) << "the returning keyboard was never opened";
  ASSERT_TRUE(writeAll(again, bytesOf({keyEvent(KEY_D, 1)})));
  ASSERT_TRUE(keys_.waitFor(4));

  listener.reset();
  close(second);
  close(again);
  EXPECT_EQ(keys_.ids(), (Ids{"KeyB", "KeyZ", "KeyC", "KeyD"}));
}

TEST_F(EvdevKeyListenerTest, RemovedNodeIsLetGo) {
  auto listener = startListening();
  const int keyboard = typeOn(input_ / "event0");
  ASSERT_GE(keyboard, 0);
  // Renamed away and back: the listener lets go of the node it had and opens it anew.
  fs::rename(input_ / "event0", root_.path() / "parked");
  EXPECT_TRUE(released(root_.path() / "parked"));
  fs::rename(root_.path() / "parked", input_ / "event0");
  const int again = typeOn(input_ / "event0");
  ASSERT_GE(again, 0);
  ASSERT_TRUE(writeAll(again, bytesOf({keyEvent(KEY_M, 1)})));
  ASSERT_TRUE(keys_.waitFor(1));
  listener.reset();
  close(keyboard);
  close(again);
  EXPECT_EQ(keys_.ids(), (Ids{"KeyM"}));
}

TEST_F(EvdevKeyListenerTest, LongBurstArrivesWholeAndInOrder) {
  auto listener = startListening();
  const int keyboard = typeOn(input_ / "event0");
  ASSERT_GE(keyboard, 0);
  // Far more than a pipe holds, written with blocking writes, so reader and writer take turns.
  ASSERT_EQ(fcntl(keyboard, F_SETFL, 0), 0);
  const unsigned row[] = {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P};
  const Ids rowIds{"KeyQ", "KeyW", "KeyE", "KeyR", "KeyT", "KeyY", "KeyU", "KeyI", "KeyO", "KeyP"};
  std::vector<input_event> events;
  Ids expected;
  for (int i = 0; i < 10000; ++i) {
    events.push_back(keyEvent(row[i % 10], 1));
    events.push_back(keyEvent(row[i % 10], 0));
    expected.push_back(rowIds[i % 10]);
  }
  ASSERT_TRUE(writeAll(keyboard, bytesOf(events)));
  ASSERT_TRUE(keys_.waitFor(expected.size()));
  listener.reset();
  close(keyboard);
  EXPECT_EQ(keys_.ids(), expected);
}

TEST(EvdevKeyListenerFailure, NoReadableKeyboardIsOneLineOnStandardError) {
  TempFolder root;
  root.write("event3", "not a keyboard");
  EmittedKeys keys;
  StderrCapture captured;
  auto listener = startEvdevKeyListener(keys.emitter(), root.path(), isFakeKeyboard);
  EXPECT_EQ(listener->waitForStart(std::chrono::seconds(10)), State::Failed);
  listener.reset();
  EXPECT_EQ(captured.take(),
            "Failed to start key listener: no keyboard in " + root.path().string() + " can be opened for reading\n");
  EXPECT_TRUE(keys.ids().empty());
}

TEST(EvdevKeyListenerFailure, MissingFolderIsOneLineOnStandardError) {
  TempFolder root;
  EmittedKeys keys;
  StderrCapture captured;
  auto listener = startEvdevKeyListener(keys.emitter(), root.path() / "input", isFakeKeyboard);
  EXPECT_EQ(listener->waitForStart(std::chrono::seconds(10)), State::Failed);
  listener.reset();
  EXPECT_EQ(captured.take(),
            "Failed to start key listener: cannot watch " + (root.path() / "input").string() + " for keyboards\n");
}

}  // namespace
}  // namespace growdeck
