#include "capture/evdev_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "input_events.h"

namespace growdeck {
namespace {

using testing::bytesOf;
using testing::keyEvent;
using testing::otherEvent;
using testing::writeAll;
using Ids = std::vector<std::string>;
using Status = EvdevStream::Status;

// A pipe standing in for a device node: the test writes, the stream reads without blocking.
class EvdevStreamOnPipe : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void unplug() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  Status drain() {
    return stream_.drain(fds_[0], [this](std::string_view id) { ids_.emplace_back(id); });
  }

  int fds_[2] = {-1, -1};
  EvdevStream stream_;
  Ids ids_;
};

TEST_F(EvdevStreamOnPipe, PressesAndRepeatsOfOrdinaryKeysCountModifierRepeatsReleasesAndOthersDoNot) {
  ASSERT_TRUE(writeAll(fds_[1], bytesOf({
                                    keyEvent(KEY_A, 1),
                                    otherEvent(EV_SYN, SYN_REPORT, 0),
                                    keyEvent(KEY_A, 2),
                                    keyEvent(KEY_A, 2),
                                    keyEvent(KEY_A, 0),
                                    keyEvent(KEY_LEFTSHIFT, 1),
                                    keyEvent(KEY_LEFTSHIFT, 2),  // a held modifier counts once
                                    keyEvent(KEY_LEFTSHIFT, 2),
                                    keyEvent(KEY_LEFTMETA, 1),
                                    keyEvent(KEY_LEFTMETA, 2),
                                    keyEvent(KEY_RIGHTCTRL, 1),  // no plot
                                    keyEvent(KEY_CAPSLOCK, 1),   // no plot
                                    keyEvent(KEY_F1, 2),         // no plot
                                    keyEvent(0x2FF, 1),          // beyond every table
                                    otherEvent(EV_MSC, MSC_SCAN, 30),
                                    otherEvent(EV_REL, KEY_A, 1),  // code of A, but not a key
                                    otherEvent(EV_LED, KEY_A, 1),
                                    keyEvent(KEY_B, 3),  // not a value keys send
                                    keyEvent(KEY_B, -1),
                                    keyEvent(KEY_SPACE, 1),
                                })));
  EXPECT_EQ(drain(), Status::Open);
  EXPECT_EQ(ids_, (Ids{"KeyA", "KeyA", "KeyA", "ShiftLeft", "MetaLeft", "Space"}));
}

TEST_F(EvdevStreamOnPipe, RecordSplitAcrossReadsIsKeptUntilWhole) {
  const std::string bytes = bytesOf({keyEvent(KEY_Q, 1), keyEvent(KEY_W, 1)});
  const std::size_t cut = sizeof(input_event) + 5;
  ASSERT_TRUE(writeAll(fds_[1], bytes.substr(0, cut)));
  EXPECT_EQ(drain(), Status::Open);
  EXPECT_EQ(ids_, (Ids{"KeyQ"}));
  ASSERT_TRUE(writeAll(fds_[1], bytes.substr(cut)));
  EXPECT_EQ(drain(), Status::Open);
  EXPECT_EQ(ids_, (Ids{"KeyQ", "KeyW"}));
}

TEST_F(EvdevStreamOnPipe, NothingToReadLeavesTheDeviceOpen) {
  EXPECT_EQ(drain(), Status::Open);
  EXPECT_TRUE(ids_.empty());
}

TEST_F(EvdevStreamOnPipe, VanishingMidStreamKeepsWhatCameBefore) {
  const std::string bytes = bytesOf({keyEvent(KEY_Z, 1), keyEvent(KEY_X, 1)});
  ASSERT_TRUE(writeAll(fds_[1], bytes.substr(0, sizeof(input_event) + 7)));
  unplug();
  EXPECT_EQ(drain(), Status::Gone);
  EXPECT_EQ(ids_, (Ids{"KeyZ"}));
}

TEST(EvdevStream, ReadErrorMeansTheDeviceIsGone) {
  // Reading a folder fails with EISDIR, as reading an unplugged device fails with ENODEV.
  const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EvdevStream stream;
  int pushed = 0;
  EXPECT_EQ(stream.drain(fd, [&](std::string_view) { ++pushed; }), EvdevStream::Status::Gone);
  EXPECT_EQ(pushed, 0);
  close(fd);
}

}  // namespace
}  // namespace growdeck
