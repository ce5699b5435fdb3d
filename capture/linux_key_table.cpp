#include "capture/linux_key_table.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace growdeck {

namespace {

// 60 board keys; the Function plot is fed by the Menu key (KEY_COMPOSE), which PC keyboards
// have, as well as by Fn, which few keyboards report to the system.
constexpr std::array<std::pair<unsigned, std::string_view>, 61> kEvdevKeys{{
    {KEY_ESC, "Escape"},
    {KEY_1, "Num1"},
    {KEY_2, "Num2"},
    {KEY_3, "Num3"},
    {KEY_4, "Num4"},
    {KEY_5, "Num5"},
    {KEY_6, "Num6"},
    {KEY_7, "Num7"},
    {KEY_8, "Num8"},
    {KEY_9, "Num9"},
    {KEY_0, "Num0"},
    {KEY_MINUS, "Minus"},
    {KEY_EQUAL, "Equal"},
    {KEY_BACKSLASH, "BackSlash"},
    {KEY_GRAVE, "BackQuote"},
    {KEY_TAB, "Tab"},
    {KEY_Q, "KeyQ"},
    {KEY_W, "KeyW"},
    {KEY_E, "KeyE"},
    {KEY_R, "KeyR"},
    {KEY_T, "KeyT"},
    {KEY_Y, "KeyY"},
    {KEY_U, "KeyU"},
    {KEY_I, "KeyI"},
    {KEY_O, "KeyO"},
    {KEY_P, "KeyP"},
    {KEY_LEFTBRACE, "LeftBracket"},
    {KEY_RIGHTBRACE, "RightBracket"},
    {KEY_BACKSPACE, "Delete"},
    {KEY_LEFTCTRL, "ControlLeft"},
    {KEY_A, "KeyA"},
    {KEY_S, "KeyS"},
    {KEY_D, "KeyD"},
    {KEY_F, "KeyF"},
    {KEY_G, "KeyG"},
    {KEY_H, "KeyH"},
    {KEY_J, "KeyJ"},
    {KEY_K, "KeyK"},
    {KEY_L, "KeyL"},
    {KEY_SEMICOLON, "SemiColon"},
    {KEY_APOSTROPHE, "Quote"},
    {KEY_ENTER, "Return"},
    {KEY_LEFTSHIFT, "ShiftLeft"},
    {KEY_Z, "KeyZ"},
    {KEY_X, "KeyX"},
    {KEY_C, "KeyC"},
    {KEY_V, "KeyV"},
    {KEY_B, "KeyB"},
    {KEY_N, "KeyN"},
    {KEY_M, "KeyM"},
    {KEY_COMMA, "Comma"},
    {KEY_DOT, "Dot"},
    {KEY_SLASH, "Slash"},
    {KEY_RIGHTSHIFT, "ShiftRight"},
    {KEY_FN, "Function"},
    {KEY_COMPOSE, "Function"},
    {KEY_LEFTALT, "AltLeft"},
    {KEY_LEFTMETA, "MetaLeft"},
    {KEY_SPACE, "Space"},
    {KEY_RIGHTMETA, "MetaRight"},
    {KEY_RIGHTALT, "AltRight"},
}};

// A dense table over the codes that can hold a board key, built once at compile time so the
// lookup on the listener's hot path is one bounds check and one load.
constexpr unsigned kTableSize = KEY_FN + 1;

constexpr std::array<std::string_view, kTableSize> buildTable() {
  std::array<std::string_view, kTableSize> table{};
  for (const auto& [code, id] : kEvdevKeys) table[code] = id;
  return table;
}

constexpr auto kTable = buildTable();

}  // namespace

std::optional<std::string_view> keyIdForEvdevCode(unsigned code) {
  if (code >= kTableSize || kTable[code].empty()) return std::nullopt;
  return kTable[code];
}

}  // namespace growdeck
