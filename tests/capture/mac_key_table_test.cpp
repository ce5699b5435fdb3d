#include "capture/mac_key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "farm/board_layout.h"

namespace growdeck {
namespace {

constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kFn = 0x800000;
constexpr std::uint64_t kCapsLock = 0x10000;

std::set<std::string_view> boardKeys() {
  std::set<std::string_view> board;
  forEachSlot([&](const KeySlot& slot, int, double) {
    if (!slot.keyId.starts_with(kSpacerPrefix)) board.insert(slot.keyId);
  });
  return board;
}

TEST(MacKeyTable, EveryCodeGivesABoardKeyAndEachKeyOnce) {
  std::set<std::string_view> produced;
  for (unsigned code = 0; code < 0x10000; ++code) {
    auto id = key_id_for_code(static_cast<std::uint16_t>(code));
    if (!id) continue;
    EXPECT_LT(code, 64U);
    EXPECT_FALSE(id->starts_with(kSpacerPrefix)) << code;
    EXPECT_TRUE(produced.insert(*id).second) << "duplicate " << *id;
  }
  EXPECT_EQ(produced, boardKeys());
}

TEST(MacKeyTable, CodesAndIds) {
  struct Case {
    std::uint16_t code;
    const char* id;  // nullptr: no plot
  };
  const Case cases[] = {
      {0, "KeyA"},        {9, "KeyV"},          {10, nullptr},       {11, "KeyB"},      {22, "Num6"},
      {23, "Num5"},       {25, "Num9"},         {26, "Num7"},        {27, "Minus"},     {28, "Num8"},
      {29, "Num0"},       {30, "RightBracket"}, {33, "LeftBracket"}, {41, "SemiColon"}, {47, "Dot"},
      {50, "BackQuote"},  {51, "Delete"},       {52, nullptr},       {53, "Escape"},    {54, "MetaRight"},
      {55, "MetaLeft"},   {56, "ShiftLeft"},    {57, nullptr},       {58, "AltLeft"},   {59, "ControlLeft"},
      {60, "ShiftRight"}, {61, "AltRight"},     {62, nullptr},       {63, "Function"},  {64, nullptr},
      {122, nullptr},     {0xFFFF, nullptr},
  };
  for (const auto& c : cases) {
    auto id = key_id_for_code(c.code);
    if (c.id) {
      EXPECT_EQ(id, std::string_view(c.id)) << c.code;
    } else {
      EXPECT_FALSE(id.has_value()) << c.code;
    }
  }
}

TEST(MacKeyTable, ModifierPresses) {
  struct Case {
    std::uint16_t code;
    std::uint64_t flags;
    bool press;
  };
  const Case cases[] = {
      {56, kShift, true},             // left Shift down
      {56, 0, false},                 // left Shift up
      {60, kShift, true},             // right Shift down
      {55, kCommand | kShift, true},  // Command while Shift is held
      {55, kShift, false},            // Command released while Shift is held
      {54, kCommand, true},
      {58, kOption, true},
      {61, kOption, true},
      {59, kControl, true},
      {59, kShift | kOption | kCommand, false},  // only Control's own bit counts
      {63, kFn, true},
      {63, kFn - 1, false},
      {57, kCapsLock, false},  // Caps Lock never counts
      {57, ~std::uint64_t{0}, false},
      {62, kControl, false},  // right Control never counts
      {62, ~std::uint64_t{0}, false},
      {0, ~std::uint64_t{0}, false},  // outside the modifier range
      {53, ~std::uint64_t{0}, false},
      {64, ~std::uint64_t{0}, false},
      {0xFFFF, ~std::uint64_t{0}, false},  // wraps far past the range when 54 is subtracted
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_modifier_press(c.code, c.flags), c.press) << c.code << " " << std::hex << c.flags;
  }
}

TEST(MacKeyTable, OnlyTheEightModifierCodesEverPress) {
  std::set<unsigned> pressing;
  for (unsigned code = 0; code < 0x10000; ++code) {
    if (is_modifier_press(static_cast<std::uint16_t>(code), ~std::uint64_t{0})) pressing.insert(code);
  }
  EXPECT_EQ(pressing, (std::set<unsigned>{54, 55, 56, 58, 59, 60, 61, 63}));
  for (unsigned code : pressing) {
    EXPECT_TRUE(key_id_for_code(static_cast<std::uint16_t>(code)).has_value()) << code;
  }
}

TEST(MacKeyTable, TapDecisions) {
  using Action = TapDecision::Action;
  struct Case {
    std::uint32_t type;
    std::uint16_t code;
    std::uint64_t flags;
    TapDecision expected;
  };
  const Case cases[] = {
      {kEventTypeKeyDown, 0, 0, {Action::Send, "KeyA"}},
      {kEventTypeKeyDown, 0, kShift, {Action::Send, "KeyA"}},
      {kEventTypeKeyDown, 10, 0, {}},
      {kEventTypeKeyDown, 122, 0, {}},  // F1
      {kEventTypeKeyDown, 57, kCapsLock, {}},
      {kEventTypeKeyDown, 56, 0, {Action::Send, "ShiftLeft"}},  // no flag test on key-down
      {kEventTypeFlagsChanged, 56, kShift, {Action::Send, "ShiftLeft"}},
      {kEventTypeFlagsChanged, 56, 0, {}},
      {kEventTypeFlagsChanged, 60, kShift, {Action::Send, "ShiftRight"}},  // one Shift of two let go
      {kEventTypeFlagsChanged, 57, kCapsLock, {}},
      {kEventTypeFlagsChanged, 62, kControl, {}},
      {kEventTypeFlagsChanged, 0, ~std::uint64_t{0}, {}},
      {kEventTypeTapDisabledByTimeout, 0, 0, {Action::ReEnableTap, {}}},
      {kEventTypeTapDisabledByTimeout, 56, kShift, {Action::ReEnableTap, {}}},
      {kEventTypeTapDisabledByUserInput, 0, 0, {}},
      {kEventTypeTapDisabledByUserInput, 56, kShift, {}},
      {11, 0, 0, {}},  // key-up is never a press
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_tap_event(c.type, c.code, c.flags), c.expected) << std::hex << c.type << " " << std::dec << c.code;
  }
}

}  // namespace
}  // namespace growdeck
