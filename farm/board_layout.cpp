#include "farm/board_layout.h"

namespace growdeck {

namespace {

constexpr std::array<KeySlot, 15> kRow0{{
    {"Escape", "Esc", 1},
    {"Num1", "1", 1},
    {"Num2", "2", 1},
    {"Num3", "3", 1},
    {"Num4", "4", 1},
    {"Num5", "5", 1},
    {"Num6", "6", 1},
    {"Num7", "7", 1},
    {"Num8", "8", 1},
    {"Num9", "9", 1},
    {"Num0", "0", 1},
    {"Minus", "-", 1},
    {"Equal", "=", 1},
    {"BackSlash", "\\", 1},
    {"BackQuote", "`", 1},
}};

constexpr std::array<KeySlot, 14> kRow1{{
    {"Tab", "Tab", 1.5},
    {"KeyQ", "Q", 1},
    {"KeyW", "W", 1},
    {"KeyE", "E", 1},
    {"KeyR", "R", 1},
    {"KeyT", "T", 1},
    {"KeyY", "Y", 1},
    {"KeyU", "U", 1},
    {"KeyI", "I", 1},
    {"KeyO", "O", 1},
    {"KeyP", "P", 1},
    {"LeftBracket", "[", 1},
    {"RightBracket", "]", 1},
    {"Delete", "\u232B", 1.5},
}};

constexpr std::array<KeySlot, 13> kRow2{{
    {"ControlLeft", "Ctrl", 1.75},
    {"KeyA", "A", 1},
    {"KeyS", "S", 1},
    {"KeyD", "D", 1},
    {"KeyF", "F", 1},
    {"KeyG", "G", 1},
    {"KeyH", "H", 1},
    {"KeyJ", "J", 1},
    {"KeyK", "K", 1},
    {"KeyL", "L", 1},
    {"SemiColon", ";", 1},
    {"Quote", "'", 1},
    {"Return", "Ret", 2.25},
}};

constexpr std::array<KeySlot, 13> kRow3{{
    {"ShiftLeft", "Shift", 2.25},
    {"KeyZ", "Z", 1},
    {"KeyX", "X", 1},
    {"KeyC", "C", 1},
    {"KeyV", "V", 1},
    {"KeyB", "B", 1},
    {"KeyN", "N", 1},
    {"KeyM", "M", 1},
    {"Comma", ",", 1},
    {"Dot", ".", 1},
    {"Slash", "/", 1},
    {"ShiftRight", "Shift", 1.75},
    {"Function", "Fn", 1},
}};

constexpr std::array<KeySlot, 7> kRow4{{
    {"_gap_l", "", 2},
    {"AltLeft", "Alt", 1},
    {"MetaLeft", "Cmd", 1.5},
    {"Space", "Space", 6},
    {"MetaRight", "Cmd", 1.5},
    {"AltRight", "Alt", 1},
    {"_gap_r", "", 2},
}};

constexpr std::array<std::span<const KeySlot>, kBoardRows> kRows{{kRow0, kRow1, kRow2, kRow3, kRow4}};

}  // namespace

std::span<const std::span<const KeySlot>> boardLayout() { return kRows; }

}  // namespace growdeck
