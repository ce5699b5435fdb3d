/*
 * Tests two table-driven decisions. The first is which Qt platform to force, given the Wayland
 * display, the session type and the user's own platform choice. The second is how the app reacts
 * when registering the global shortcut succeeds or fails. Each row is labelled in the failure
 * message.
 */
#include "host/wayland_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace growdeck {
namespace {

// nullptr stands for an unset variable and "" for one that is set but empty.
struct PlatformCase {
  const char* name;
  const char* waylandDisplay;
  const char* sessionType;
  const char* qtPlatform;
  std::optional<std::string_view> forced;
};

// Wayland counts when the display is non-empty or the session type is exactly "wayland". Any
// non-empty platform the user chose wins, and an empty choice counts as unset.
TEST(ForcedQtPlatform, XcbOnlyOnWaylandSessionsTheUserLeftAlone) {
  const PlatformCase cases[] = {
      {"plain X11 session", nullptr, "x11", nullptr, std::nullopt},
      {"nothing known", nullptr, nullptr, nullptr, std::nullopt},
      {"Wayland display", "wayland-0", nullptr, nullptr, "xcb"},
      {"Wayland session type", nullptr, "wayland", nullptr, "xcb"},
      {"both", "wayland-1", "wayland", nullptr, "xcb"},
      {"empty Wayland display, X11 session", "", "x11", nullptr, std::nullopt},
      {"session type is case-sensitive", nullptr, "Wayland", nullptr, std::nullopt},
      {"user chose wayland", "wayland-0", "wayland", "wayland", std::nullopt},
      {"user chose offscreen", "wayland-0", nullptr, "offscreen", std::nullopt},
      {"user chose xcb on X11", nullptr, "x11", "xcb", std::nullopt},
      {"empty choice counts as unset", "wayland-0", nullptr, "", "xcb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forcedQtPlatform(c.waylandDisplay, c.sessionType, c.qtPlatform), c.forced) << c.name;
  }
}

// On Wayland the outcome is focus-only and never runs without the shortcut, whether or not it
// registered. On X11 a refused registration runs on with the menus.
TEST(ShortcutOutcome, RefusedGrabRunsOnWithTheMenusAndWaylandAlwaysSaysFocusOnly) {
  struct Case {
    bool registered, wayland, focusOnly, runWithout;
  };
  const Case cases[] = {
      {true, false, false, false},
      // Held by a window manager or any other program: run on with the menus.
      {false, false, false, true},
      {true, true, true, false},
      {false, true, true, false},
  };
  for (const auto& c : cases) {
    const auto outcome = shortcutOutcome(c.registered, c.wayland);
    const auto where = ::testing::Message() << "registered=" << c.registered << " wayland=" << c.wayland;
    EXPECT_EQ(outcome.focusOnly, c.focusOnly) << where;
    EXPECT_EQ(outcome.runWithout, c.runWithout) << where;
  }
}

}  // namespace
}  // namespace growdeck
