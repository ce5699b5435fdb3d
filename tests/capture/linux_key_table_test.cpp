#include "capture/linux_key_table.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>
#include <string>

#include "farm/board_layout.h"

namespace growdeck {
namespace {

TEST(LinuxKeyTable, ProducesExactlyTheSixtyBoardKeys) {
  std::set<std::string_view> produced;
  for (unsigned code = 0; code < 0x10000; ++code) {
    if (auto id = keyIdForEvdevCode(code)) {
      // Fn and the Menu key both feed the Function plot; every other key is one plot's.
      if (code == KEY_COMPOSE) continue;
      EXPECT_TRUE(produced.insert(*id).second) << *id;
    }
  }
  std::set<std::string_view> board;
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (!slot.keyId.starts_with(kSpacerPrefix)) board.insert(slot.keyId);
  });
  EXPECT_EQ(produced, board);
}

TEST(LinuxKeyTable, KnownKeysAndKeysWithoutPlots) {
  struct Case {
    unsigned code;
    const char* id;  // nullptr: no plot
  };
  const Case cases[] = {
      {KEY_A, "KeyA"},      {KEY_LEFTMETA, "MetaLeft"}, {KEY_BACKSPACE, "Delete"}, {KEY_GRAVE, "BackQuote"},
      {KEY_FN, "Function"}, {KEY_COMPOSE, "Function"},  {KEY_RIGHTCTRL, nullptr},  {KEY_CAPSLOCK, nullptr},
      {KEY_F1, nullptr},    {KEY_UP, nullptr},          {KEY_KP1, nullptr},        {KEY_102ND, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    auto id = keyIdForEvdevCode(c.code);
    if (c.id) {
      EXPECT_EQ(id, std::string_view(c.id)) << c.code;
    } else {
      EXPECT_FALSE(id.has_value()) << c.code;
    }
  }
}

}  // namespace
}  // namespace growdeck
