#pragma once

namespace growdeck {

// The board draws its crops, pests and icons with the colour-emoji font kEmojiFontFamily
// (view/canvas_text.h); without it every one of them is an empty box.
inline constexpr const char* kEmojiFontMissingLine =
    "The colour emoji font Noto Color Emoji is not installed, so crops show as empty boxes; "
    "install the package fonts-noto-color-emoji.";
inline constexpr const char* kEmojiFontNoteId = "emoji-font-note";
inline constexpr const char* kEmojiFontNote = "Crops need the Noto Color Emoji font: install fonts-noto-color-emoji";

// Whether the font database offers the family the board draws emoji with.
bool emoji_font_installed();

}  // namespace growdeck
