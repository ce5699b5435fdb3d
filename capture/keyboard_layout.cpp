#include "capture/keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "capture/linux_key_table.h"

namespace growdeck {

namespace {

// X keycodes are the kernel's evdev codes shifted up by 8.
constexpr unsigned kEvdevKeycodeOffset = 8;

struct NamedKeysym {
  xkb_keysym_t keysym;
  std::string_view label;
};

// Keys that give no character: what Linux desktops call them, short enough for a plot.
constexpr std::array<NamedKeysym, 14> kNamedKeysyms{{
    {XKB_KEY_Shift_L, "Shift"},
    {XKB_KEY_Shift_R, "Shift"},
    {XKB_KEY_Control_L, "Ctrl"},
    {XKB_KEY_Control_R, "Ctrl"},
    {XKB_KEY_Alt_L, "Alt"},
    {XKB_KEY_Alt_R, "Alt"},
    {XKB_KEY_Meta_L, "Alt"},
    {XKB_KEY_ISO_Level3_Shift, "AltGr"},
    {XKB_KEY_Mode_switch, "AltGr"},
    {XKB_KEY_Super_L, "Super"},
    {XKB_KEY_Super_R, "Super"},
    {XKB_KEY_Hyper_L, "Hyper"},
    {XKB_KEY_Menu, "Menu"},
    {XKB_KEY_Caps_Lock, "Caps"},
}};

// Dead keys give no character of their own; the accent they put on the next letter is what
// their keycaps show.
constexpr std::array<NamedKeysym, 8> kDeadKeysyms{{
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_diaeresis, "\u00A8"},
    {XKB_KEY_dead_acute, "\u00B4"},
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_cedilla, "\u00B8"},
    {XKB_KEY_dead_caron, "\u02C7"},
    {XKB_KEY_dead_abovering, "\u02DA"},
}};

// The board's keys that keep their own labels whatever the layout.
bool keepsBoardLabel(xkb_keysym_t keysym) {
  return keysym == XKB_KEY_Escape || keysym == XKB_KEY_Tab || keysym == XKB_KEY_ISO_Left_Tab ||
         keysym == XKB_KEY_BackSpace || keysym == XKB_KEY_Return || keysym == XKB_KEY_space;
}

std::string utf8Of(xkb_keysym_t keysym) {
  char text[16] = {};
  const int length = xkb_keysym_to_utf8(keysym, text, sizeof text);
  // The length counts the terminating zero; control characters are no label.
  if (length <= 1 || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) return {};
  return std::string(text, static_cast<std::size_t>(length - 1));
}

bool isDigit(xkb_keysym_t keysym) { return keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9; }

struct ContextDeleter {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A value of a shell-style KEY="value" file.
std::string defaultsValue(const std::string& file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

}  // namespace

std::optional<std::string> keyLabelFromKeysyms(unsigned base, unsigned shifted) {
  if (keepsBoardLabel(base)) return std::nullopt;
  for (const auto& named : kNamedKeysyms) {
    if (named.keysym == base) return std::string(named.label);
  }
  // A number row that gives its digit with Shift (AZERTY) still reads as that digit.
  if (isDigit(base)) return utf8Of(base);
  if (isDigit(shifted)) return utf8Of(shifted);
  for (const auto& dead : kDeadKeysyms) {
    if (dead.keysym == base) return std::string(dead.label);
  }
  // A letter without a capital keysym of its own (ß) reads as it is.
  std::string text = utf8Of(xkb_keysym_to_upper(base));
  if (text.empty()) text = utf8Of(base);
  if (text.empty()) return std::nullopt;
  return text;
}

KeyLabelMap keyLabelsFromKeymap(xkb_keymap* keymap, unsigned layoutIndex) {
  KeyLabelMap labels;
  if (!keymap) return labels;
  for (unsigned code = 0; code < 256 + 256; ++code) {
    const auto id = keyIdForEvdevCode(code);
    if (!id || labels.contains(*id)) continue;
    const xkb_keycode_t keycode = code + kEvdevKeycodeOffset;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (layouts == 0) continue;
    // A key with fewer groups than the keymap wraps around, as the server does.
    const xkb_layout_index_t layout = layoutIndex % layouts;
    const xkb_keysym_t* syms = nullptr;
    const xkb_keysym_t base = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &syms) > 0 ? syms[0] : 0;
    const xkb_keysym_t shifted = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 1, &syms) > 0 ? syms[0] : 0;
    if (base == 0) continue;
    if (auto label = keyLabelFromKeysyms(base, shifted)) labels.emplace(std::string(*id), std::move(*label));
  }
  return labels;
}

KeyLabelMap keyLabelsForLayout(const std::string& layout, const std::string& variant, const std::string& options) {
  std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context) return {};
  const xkb_rule_names names{nullptr, nullptr, layout.empty() ? nullptr : layout.c_str(),
                             variant.empty() ? nullptr : variant.c_str(), options.empty() ? nullptr : options.c_str()};
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  return keyLabelsFromKeymap(keymap.get(), 0);
}

KeyLabelMap keyLabelsForSession(const std::string& keyboardDefaultsFile) {
  // libxkbcommon reads XKB_DEFAULT_* itself for names left empty.
  if (!environment("XKB_DEFAULT_LAYOUT").empty()) return keyLabelsForLayout({});
  const std::string layout = defaultsValue(keyboardDefaultsFile, "XKBLAYOUT");
  if (layout.empty()) return keyLabelsForLayout({});
  return keyLabelsForLayout(layout, defaultsValue(keyboardDefaultsFile, "XKBVARIANT"),
                            defaultsValue(keyboardDefaultsFile, "XKBOPTIONS"));
}

}  // namespace growdeck
