#include "capture/mac_key_table.h"

#include <array>

namespace growdeck {

namespace {

// Indexed by virtual key code; an empty entry has no plot. The digit row is not in code order
// on Apple keyboards, hence the 6/5 and 9/7/-/8/0 runs.
constexpr std::array<std::string_view, 64> kKeyIds{
    "KeyA",
    "KeyS",
    "KeyD",
    "KeyF",
    "KeyH",
    "KeyG",
    "KeyZ",
    "KeyX",
    "KeyC",
    "KeyV",
    "",
    "KeyB",
    "KeyQ",
    "KeyW",
    "KeyE",
    "KeyR",
    "KeyY",
    "KeyT",
    "Num1",
    "Num2",
    "Num3",
    "Num4",
    "Num6",
    "Num5",
    "Equal",
    "Num9",
    "Num7",
    "Minus",
    "Num8",
    "Num0",
    "RightBracket",
    "KeyO",
    "KeyU",
    "LeftBracket",
    "KeyI",
    "KeyP",
    "Return",
    "KeyL",
    "KeyJ",
    "Quote",
    "KeyK",
    "SemiColon",
    "BackSlash",
    "Comma",
    "Slash",
    "KeyN",
    "KeyM",
    "Dot",
    "Tab",
    "Space",
    "BackQuote",
    "Delete",
    "",
    "Escape",
    "MetaRight",
    "MetaLeft",
    "ShiftLeft",
    "",
    "AltLeft",
    "ControlLeft",
    "ShiftRight",
    "AltRight",
    "",
    "Function",
};

constexpr std::uint16_t kFirstModifierCode = 54;
// Bit i stands for code 54 + i; 57 (Caps Lock) and 62 (right Control) are left out.
constexpr std::uint16_t kModifierCodeMask = 0x2F7;
// Flag bit of each modifier's kind: Command 20, Shift 17, Option 19, Control 18, Fn 23.
constexpr std::array<std::uint8_t, 10> kModifierFlagBits{20, 20, 17, 0, 19, 18, 17, 19, 0, 23};

}  // namespace

std::optional<std::string_view> key_id_for_code(std::uint16_t code) {
  if (code >= kKeyIds.size() || kKeyIds[code].empty()) return std::nullopt;
  return kKeyIds[code];
}

bool is_modifier_press(std::uint16_t code, std::uint64_t flags) {
  const auto index = static_cast<std::uint16_t>(code - kFirstModifierCode);
  if (index > 9) return false;
  if (((kModifierCodeMask >> index) & 1U) == 0) return false;
  return ((flags >> kModifierFlagBits[index]) & 1U) != 0;
}

TapDecision decide_tap_event(std::uint32_t eventType, std::uint16_t code, std::uint64_t flags) {
  using Action = TapDecision::Action;
  switch (eventType) {
    case kEventTypeTapDisabledByTimeout: return {Action::ReEnableTap, {}};
    case kEventTypeKeyDown: break;
    case kEventTypeFlagsChanged:
      if (!is_modifier_press(code, flags)) return {};
      break;
    default:
      // The user-input notice (and anything else the tap was not asked for) is not a key
      // press, whatever its key-code field happens to hold. The tap stays off after that
      // notice, as the system intends.
      return {};
  }
  if (auto id = key_id_for_code(code)) return {Action::Send, *id};
  return {};
}

}  // namespace growdeck
