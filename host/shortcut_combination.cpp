/*
 * Converts a toggle shortcut between the Qt key combination a user records, the name kept in the
 * settings file and shown to the user, and the portal's trigger string. combinationFromKeys is
 * where the checks happen; combinationFromName turns a name back into Qt keys and passes them
 * through it, so a name read back meets the same rules as one recorded.
 */
#include "host/shortcut_combination.h"

#include <array>
#include <cctype>

#include <QStringList>

namespace growdeck {
namespace {

// The keysym name of a Qt key, for the keys a shortcut may use.
std::optional<std::string> keysymName(int key) {
  // Qt's codes for A to Z and 0 to 9 run in order, so the offset gives the character: Qt::Key_K
  // gives "k", the small-letter keysym.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::string(1, static_cast<char>('0' + (key - Qt::Key_0)));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return "F" + std::to_string(key - Qt::Key_F1 + 1);
  if (key == Qt::Key_Space) return "space";
  return std::nullopt;
}

// How a key is written in the shortcut's name.
std::string keyLabel(const std::string& keysym) {
  if (keysym == "space") return "Space";
  if (keysym.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(keysym[0]))));
  return keysym;
}

// The held modifiers in the order Super, Ctrl, Alt, Shift, each by its name in `names` and
// followed by a "+".
std::string modifiers(const ShortcutCombination& c, const std::array<const char*, 4>& names) {
  std::string text;
  const bool held[] = {c.super, c.control, c.alt, c.shift};
  for (std::size_t i = 0; i < names.size(); ++i)
    if (held[i]) text += std::string(names[i]) + "+";
  return text;
}

}  // namespace

std::string shortcutName(const ShortcutCombination& c) {
  // Example: super and shift held with key "k" give "Super+Shift+K".
  return modifiers(c, {"Super", "Ctrl", "Alt", "Shift"}) + keyLabel(c.key);
}

std::string portalTrigger(const ShortcutCombination& c) {
  const std::string trigger = modifiers(c, {"LOGO", "CTRL", "ALT", "SHIFT"});
  // A letter's keysym on the base level is the small letter; other keysyms keep their names.
  std::string key = c.key;
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  return trigger + key;
}

std::optional<ShortcutCombination> combinationFromKeys(QKeyCombination keys, std::string& whyNot) {
  const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
  const auto sym = keysymName(keys.key());
  // The key is checked before the modifiers, so Ctrl+Enter is refused for its key.
  if (!sym) {
    whyNot = "use a letter, a digit, a function key or Space with it";
    return std::nullopt;
  }
  ShortcutCombination c;
  c.super = mods.testFlag(Qt::MetaModifier);
  c.shift = mods.testFlag(Qt::ShiftModifier);
  c.control = mods.testFlag(Qt::ControlModifier);
  c.alt = mods.testFlag(Qt::AltModifier);
  c.key = *sym;
  c.evdevCode.reset();
  // Shift alone does not count: Shift+K is refused, Super+Shift+K is taken.
  if (!c.super && !c.control && !c.alt) {
    whyNot = "hold Super, Ctrl or Alt with the key, or every program would lose it while typing";
    return std::nullopt;
  }
  return c;
}

std::optional<ShortcutCombination> combinationFromName(const QString& name) {
  const QStringList parts = name.split('+');
  if (parts.size() < 2) return std::nullopt;
  Qt::KeyboardModifiers mods;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "Super") {
      mods |= Qt::MetaModifier;
    } else if (parts[i] == "Ctrl") {
      mods |= Qt::ControlModifier;
    } else if (parts[i] == "Alt") {
      mods |= Qt::AltModifier;
    } else if (parts[i] == "Shift") {
      mods |= Qt::ShiftModifier;
    } else {
      return std::nullopt;
    }
  }
  const QString key = parts.last();
  int qtKey = 0;
  if (key == "Space") {
    qtKey = Qt::Key_Space;
  } else if (key.size() == 1 && key[0].isLetterOrNumber() && key[0].unicode() < 128) {
    qtKey = key[0].toUpper().unicode();
  } else if (key.startsWith('F')) {
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    // "F12" gives Qt::Key_F12; "F0", "F25" or "Fx" give nothing.
    if (!ok || n < 1 || n > 24) return std::nullopt;
    qtKey = Qt::Key_F1 + n - 1;
  } else {
    return std::nullopt;
  }
  std::string ignored;
  // Checking again refuses a well-formed name such as "Shift+K"; its reason is dropped.
  return combinationFromKeys(QKeyCombination(mods, static_cast<Qt::Key>(qtKey)), ignored);
}

}  // namespace growdeck
