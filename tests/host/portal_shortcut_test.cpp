// The global shortcut through the desktop's GlobalShortcuts portal, against a fake portal on a
// session bus of the test's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/global_shortcut.h"
#include "host/global_shortcut_portal.h"
#include "host/host_app.h"
#include "host/setup.h"
#include "host/wayland_session.h"
#include "shell/message_bridge.h"
#include "test_support.h"
#include "tests/host/fake_portal.h"
#include "tests/host/private_bus.h"

namespace growdeck {
namespace {

using test::FakePortal;
using test::kFakePortalPath;
using test::PrivateBus;
using test::ScopedEnv;

// A stand-in for the shortcut through the X server, which an offscreen test has no display for.
class GrabStandIn final : public GlobalShortcut {};

// What the portal shortcut reported: its settled answers and the presses and releases.
struct Reports {
  std::vector<bool> settled;
  std::vector<ShortcutState> events;
};

std::unique_ptr<GlobalShortcut> requestInto(Reports& reports) {
  return GlobalShortcut::requestFromPortal([&reports](ShortcutState state) { reports.events.push_back(state); },
                                           [&reports](bool bound) { reports.settled.push_back(bound); });
}

class PortalShortcut : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start"; }

  PrivateBus bus;
  ScopedEnv busAddress{"DBUS_SESSION_BUS_ADDRESS", bus.address()};
};

TEST(PortalRequestPath, UniqueNameBecomesOnePathElement) {
  EXPECT_EQ(portalRequestPath(":1.42", "growdeck1"), "/org/freedesktop/portal/desktop/request/1_42/growdeck1");
  EXPECT_EQ(portalRequestPath(":1.2.3", "t"), "/org/freedesktop/portal/desktop/request/1_2_3/t");
}

TEST_F(PortalShortcut, BindsTheToggleAndReportsOnlyItsOwnActivations) {
  struct Case {
    const char* name;
    FakePortal::Behaviour behaviour;
  };
  const Case cases[] = {
      {"current portal", {}},
      {"portal without the host registry", {.hostRegistry = false}},
      {"session handle sent as an object path", {.sessionAsObjectPath = true}},
      {"old portal answering on a path of its own", {.honoursToken = false}},
      {"old portal answering before its reply", {.honoursToken = false, .respondsBeforeReply = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePortal portal(bus.address(), c.behaviour);
    ASSERT_TRUE(portal.registered);
    Reports reports;
    auto shortcut = requestInto(reports);
    ASSERT_TRUE(test::spinUntil([&] { return !reports.settled.empty(); }));
    EXPECT_EQ(reports.settled, std::vector<bool>{true});
    // The program names itself first; a portal without the registry does not stop it.
    EXPECT_EQ(portal.calls, (std::vector<QString>{"Register", "CreateSession", "BindShortcuts"}));
    EXPECT_EQ(portal.appId, c.behaviour.hostRegistry ? "com.quillmoss.growdeck" : "");
    ASSERT_EQ(portal.bindings.size(), 1u);
    EXPECT_EQ(portal.bindings[0].session, portal.session);
    EXPECT_EQ(portal.bindings[0].id, "toggle-window");
    EXPECT_EQ(portal.bindings[0].description, "Show or hide Growdeck");
    EXPECT_EQ(portal.bindings[0].trigger, "LOGO+SHIFT+k");

    // Signals from one sender arrive in order: once the last one is in, the others were seen.
    portal.sendShortcutSignal("Activated", "some-other-shortcut", portal.session);
    portal.sendShortcutSignal("Activated", "toggle-window", kFakePortalPath + "/session/someone_else/s1");
    portal.sendShortcutSignal("Activated", "toggle-window", portal.session);
    portal.sendShortcutSignal("Deactivated", "some-other-shortcut", portal.session);
    portal.sendShortcutSignal("Deactivated", "toggle-window", portal.session);
    ASSERT_TRUE(test::spinUntil([&] { return reports.events.size() >= 2; }));
    EXPECT_EQ(reports.events, (std::vector<ShortcutState>{ShortcutState::Pressed, ShortcutState::Released}));

    shortcut.reset();
    ASSERT_TRUE(test::spinUntil([&] { return !portal.closed.empty(); }));
    EXPECT_EQ(portal.closed, std::vector<QString>{portal.session});
    EXPECT_EQ(reports.settled.size(), 1u);
  }
}

TEST_F(PortalShortcut, AnswersNotBoundOnceWhenThereIsNoPortalOrItRefuses) {
  struct Case {
    const char* name;
    bool portal;
    FakePortal::Behaviour behaviour;
    bool sessionClosed;
  };
  const Case cases[] = {
      {"no portal on the bus", false, {}, false},
      {"portal without global shortcuts", true, {.shortcutsInterface = false}, false},
      {"user refused the session", true, {.createCode = 1}, false},
      {"user refused the shortcut", true, {.bindCode = 1}, true},
      {"binding ended otherwise", true, {.bindCode = 2}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FakePortal> portal;
    if (c.portal) {
      portal = std::make_unique<FakePortal>(bus.address(), c.behaviour);
      ASSERT_TRUE(portal->registered);
    }
    Reports reports;
    auto shortcut = requestInto(reports);
    ASSERT_TRUE(test::spinUntil([&] { return !reports.settled.empty(); }));
    EXPECT_EQ(reports.settled, std::vector<bool>{false});
    if (!portal) continue;
    // A session the desktop opened but whose shortcut it refused is closed, not left behind.
    if (c.sessionClosed) {
      ASSERT_TRUE(test::spinUntil([&] { return !portal->closed.empty(); }));
      EXPECT_EQ(portal->closed, std::vector<QString>{portal->session});
    }
  }
}

TEST_F(PortalShortcut, NoBusAtAllIsNoPortal) {
  ScopedEnv nowhere("DBUS_SESSION_BUS_ADDRESS", bus.missingSocket());
  Reports reports;
  auto shortcut = requestInto(reports);
  // Never answered from inside the request: the caller holds the shortcut first.
  EXPECT_TRUE(reports.settled.empty());
  ASSERT_TRUE(test::spinUntil([&] { return !reports.settled.empty(); }));
  EXPECT_EQ(reports.settled, std::vector<bool>{false});
}

// The host on a Wayland session: the portal's shortcut replaces the grab through XWayland and
// toggles the window; without it the grab stays and the user is told once.
TEST_F(PortalShortcut, HostSaysFocusOnlyOnceUnlessTheDesktopBindsTheShortcut) {
  struct Case {
    const char* name;
    bool portal;
    FakePortal::Behaviour behaviour;
    bool bound;
  };
  const Case cases[] = {
      {"portal binds", true, {}, true},
      {"user refused", true, {.bindCode = 1}, false},
      {"no portal", false, {}, false},
  };
  const std::string note = "The shortcut Super+Shift+K works only while Growdeck has focus on this Wayland session.\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FakePortal> portal;
    if (c.portal) portal = std::make_unique<FakePortal>(bus.address(), c.behaviour);
    std::ostringstream notes;
    MessageBridge bridge;
    HostApp app(bridge);
    app.shortcut = std::make_unique<GrabStandIn>();
    request_portal_shortcut(app, notes);
    ASSERT_TRUE(test::spinUntil([&] { return !notes.str().empty() || app.shortcut == nullptr; }));

    if (!c.bound) {
      EXPECT_EQ(notes.str(), note);
      EXPECT_NE(app.shortcut, nullptr);
      continue;
    }
    EXPECT_EQ(app.shortcut, nullptr);
    portal->sendShortcutSignal("Activated", "toggle-window", portal->session);
    portal->sendShortcutSignal("Deactivated", "toggle-window", portal->session);
    ASSERT_TRUE(test::spinUntil([&] { return !app.state.windowVisible.load(); }));
    portal->sendShortcutSignal("Activated", "toggle-window", portal->session);
    ASSERT_TRUE(test::spinUntil([&] { return app.state.windowVisible.load(); }));
    EXPECT_EQ(notes.str(), "");
  }
}

}  // namespace
}  // namespace growdeck
