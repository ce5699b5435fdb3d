/*
 * Tests how recorded keys become named shortcuts, how those names turn into desktop portal
 * triggers and autostart Exec lines, and how the settings window opened from the tray menu
 * behaves. The parametrised cases feed combinationFromKeys and check that each accepted
 * combination round-trips through shortcutName and combinationFromName. The fixture points
 * XDG_CONFIG_HOME at a temporary folder before the tray is set up, so the autostart entry is
 * written there. Each window test opens settings through the tray's "settings" event and drains
 * events before touching the widgets.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeySequenceEdit>
#include <QWindow>
#include <gtest/gtest.h>

#include "host/autostart.h"
#include "host/host_app.h"
#include "host/settings_window.h"
#include "host/setup.h"
#include "host/shortcut_combination.h"
#include "host/tray.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "test_support.h"

namespace growdeck {
namespace {

// One recorded key combination and the expected result; `name` becomes the generated test's suffix
// through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct KeysCase {
  const char* name;
  QKeyCombination keys;
  std::optional<std::string> shortcut;  // its name, or nothing when refused
};

class RecordedKeys : public ::testing::TestWithParam<KeysCase> {};

// A refusal must come with a non-empty reason. An accepted combination must produce the expected
// name, and that name must parse back to an equal combination.
TEST_P(RecordedKeys, BecomeAShortcutOnlyWithAModifierBesidesShift) {
  const KeysCase& c = GetParam();
  std::string why;
  const auto combination = combinationFromKeys(c.keys, why);
  // Streaming `why` puts the refusal reason in the failure message whenever accepted and refused
  // get mixed up.
  ASSERT_EQ(combination.has_value(), c.shortcut.has_value()) << why;
  if (!combination) {
    EXPECT_FALSE(why.empty());
    return;
  }
  EXPECT_EQ(shortcutName(*combination), *c.shortcut);
  // The settings file keeps it by name, and the name reads back as the same combination.
  const auto again = combinationFromName(QString::fromStdString(*c.shortcut));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *combination);
}

// The refused rows set the rule. A bare key is refused, a key with only Shift is refused, and
// Escape is refused even with Super. Accepted names put Super, Ctrl and Alt before Shift and the
// key.
INSTANTIATE_TEST_SUITE_P(Cases, RecordedKeys,
                         ::testing::Values(KeysCase{"super_shift_j", Qt::META | Qt::SHIFT | Qt::Key_J, "Super+Shift+J"},
                                           KeysCase{"ctrl_alt_f5", Qt::CTRL | Qt::ALT | Qt::Key_F5, "Ctrl+Alt+F5"},
                                           KeysCase{"super_digit", Qt::META | Qt::Key_7, "Super+7"},
                                           KeysCase{"alt_space", Qt::ALT | Qt::Key_Space, "Alt+Space"},
                                           KeysCase{"plain_letter", QKeyCombination(Qt::Key_J), std::nullopt},
                                           KeysCase{"shift_only", Qt::SHIFT | Qt::Key_J, std::nullopt},
                                           KeysCase{"unsupported_key", Qt::META | Qt::Key_Escape, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A default-constructed combination is Super+Shift+K and carries an evdev code. The rejected names
// cover an empty name, a missing modifier, an unknown modifier, a missing key, an unknown function
// key and Escape.
TEST(ShortcutNames, TheDefaultIsThePhysicalKAndOddNamesAreRejected) {
  EXPECT_EQ(shortcutName(ShortcutCombination{}), "Super+Shift+K");
  EXPECT_TRUE(ShortcutCombination{}.evdevCode.has_value());
  for (const char* bad : {"", "K", "Hyper+K", "Super+Shift+", "Super+F99", "Super+Escape"})
    EXPECT_FALSE(combinationFromName(bad).has_value()) << bad;
}

// Super becomes LOGO, modifiers are upper case, letters and Space are lower case, and function
// keys keep their name. For example, "Alt+Space" gives "ALT+space" and "Ctrl+Alt+F5" gives
// "CTRL+ALT+F5".
TEST(PortalTriggers, NameTheCombinationInTheDesktopsShortcutSyntax) {
  const std::pair<const char*, const char*> cases[] = {
      {"Super+Shift+K", "LOGO+SHIFT+k"}, {"Super+Shift+J", "LOGO+SHIFT+j"}, {"Ctrl+Alt+F5", "CTRL+ALT+F5"},
      {"Super+7", "LOGO+7"},             {"Alt+Space", "ALT+space"},        {"Super+Ctrl+Alt+Shift+G", "LOGO+CTRL+ALT+SHIFT+g"},
  };
  EXPECT_EQ(portalTrigger(ShortcutCombination{}), "LOGO+SHIFT+k");
  for (const auto& [name, trigger] : cases) {
    const auto combination = combinationFromName(name);
    ASSERT_TRUE(combination.has_value()) << name;
    EXPECT_EQ(portalTrigger(*combination), trigger) << name;
  }
}

// The path is wrapped in double quotes and percent signs are doubled. Dollar, double quote,
// backtick and backslash each get a backslash, and that backslash is doubled again. So "$HOME"
// becomes \\$HOME and one backslash becomes four.
TEST(DesktopEntryExec, QuotesAndEscapesThePathAsTheEntryFormatAsks) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/growdeck", R"("/usr/bin/growdeck")"},
      {"/opt/my apps/growdeck", R"("/opt/my apps/growdeck")"},
      {"/opt/100%/growdeck", R"("/opt/100%%/growdeck")"},
      {"/home/a/$HOME/growdeck", R"("/home/a/\\$HOME/growdeck")"},
      {"/x/say \"hi\"/growdeck", R"("/x/say \\"hi\\"/growdeck")"},
      {"/x/`date`/growdeck", R"("/x/\\`date\\`/growdeck")"},
      {"/x/back\\slash/growdeck", R"("/x/back\\\\slash/growdeck")"},
      {"/x/%u and $1/growdeck", R"("/x/%%u and \\$1/growdeck")"},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(desktopEntryExec(path), exec) << path;
}

// A host whose config folder is a temporary one.
class SettingsWindowTest : public ::testing::Test {
 protected:
  // XDG_CONFIG_HOME is set before setup_tray and before any autostart path is read, so
  // autostart_entry_path resolves inside the temporary folder. setup_tray returning no value means
  // it succeeded.
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    app.window = &window;
    ASSERT_FALSE(setup_tray(app).has_value());
  }
  // Unsets the variable so that later tests do not see a folder that is deleted together with the
  // fixture.
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

  // Opens settings through the same tray-menu handler a click would use. Draining events lets the
  // window show before the test reads app.settingsWindow.
  SettingsWindow& open() {
    handle_tray_menu_event(app, "settings");
    test::drainEvents();
    return *app.settingsWindow;
  }

  QTemporaryDir config;
  MessageBridge bridge;
  MainWindow window;
  // Members are built in declaration order, so the bridge and window exist before `app` takes
  // them. They are destroyed in reverse order, so `app` goes first.
  HostApp app{bridge};
};

// With an empty config folder the defaults show: the default shortcut, and start at login and
// pause both unchecked.
TEST_F(SettingsWindowTest, TheMenuItemOpensItWithTheCurrentShortcut) {
  SettingsWindow& settings = open();
  EXPECT_TRUE(settings.isVisible());
  EXPECT_EQ(settings.windowTitle(), "Growdeck Settings");
  EXPECT_EQ(settings.shortcutLabel()->text(), "Super+Shift+K");
  EXPECT_FALSE(settings.startAtLogin()->isChecked());
  EXPECT_FALSE(settings.pauseCounting()->isChecked());
}

// A problem text appends " (not working)" to the label and shows the problem label with a "Not
// working: " prefix and a final period. It also renames the record button. Passing nullopt
// restores all three.
TEST_F(SettingsWindowTest, AShortcutThatDoesNotWorkReadsSoWithWhyAndTheButtonToRecordAnother) {
  SettingsWindow& settings = open();
  const auto* problem = settings.findChild<QLabel*>("shortcut-problem");
  const auto* record = settings.findChild<QPushButton*>("record-shortcut");
  ASSERT_NE(problem, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(problem->isVisible());
  EXPECT_EQ(record->text(), "Record New Shortcut");
  set_shortcut_problem(app, "the shortcut Super+Shift+K is already taken by another program");
  EXPECT_EQ(settings.shortcutLabel()->text(), "Super+Shift+K (not working)");
  EXPECT_TRUE(problem->isVisible());
  EXPECT_EQ(problem->text(),
            "Not working: the shortcut Super+Shift+K is already taken by another program.");
  EXPECT_TRUE(record->isVisible());
  EXPECT_EQ(record->text(), "Record Another Shortcut");
  set_shortcut_problem(app, std::nullopt);
  EXPECT_EQ(settings.shortcutLabel()->text(), "Super+Shift+K");
  EXPECT_FALSE(problem->isVisible());
  EXPECT_EQ(record->text(), "Record New Shortcut");
}

// Checking the box writes the entry at once, without draining events, and unchecking deletes it.
// Exec holds the quoted path of this test binary.
TEST_F(SettingsWindowTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
  SettingsWindow& settings = open();
  const QString entry = config.path() + "/autostart/com.quillmoss.growdeck.desktop";
  EXPECT_EQ(autostart_entry_path(), entry);
  settings.startAtLogin()->setChecked(true);
  ASSERT_TRUE(QFile::exists(entry));
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
  EXPECT_TRUE(text.contains("\nStartupWMClass=Growdeck\n"));
  settings.startAtLogin()->setChecked(false);
  EXPECT_FALSE(QFile::exists(entry));
}

// The window's box and the tray's pause item share one flag. Pausing from the box relabels the
// menu item, and resuming from the menu unchecks the box.
TEST_F(SettingsWindowTest, PauseInTheWindowAndInTheMenuAreOneSwitch) {
  SettingsWindow& settings = open();
  settings.pauseCounting()->setChecked(true);
  EXPECT_TRUE(app.countingPaused->load());
  EXPECT_EQ(app.trayItems.pause->text().toStdString(), "Resume Counting");
  handle_tray_menu_event(app, "pause");
  EXPECT_FALSE(app.countingPaused->load());
  EXPECT_FALSE(settings.pauseCounting()->isChecked());
}

// Recording Esc is refused with the reason; the reason wraps in the small window and each of
// its lines shows.
TEST_F(SettingsWindowTest, ARefusalGetsTheHeightOfAllItsLines) {
  // Shrinks the window to its minimum size hint so that the refusal text has to wrap.
  SettingsWindow& settings = open();
  settings.resize(settings.minimumSizeHint().width(), settings.minimumSizeHint().height());
  test::drainEvents();
  auto* recorder = settings.findChild<QKeySequenceEdit*>();
  auto* status = settings.findChild<QLabel*>(QStringLiteral("status"));
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(status, nullptr);
  recorder->setKeySequence(QKeySequence(Qt::Key_Escape));
  test::drainEvents();
  ASSERT_TRUE(status->text().contains("cannot be the shortcut")) << status->text().toStdString();
  // The label must be at least as tall as its text needs at its width, taller than one line, and
  // lie entirely inside the window.
  EXPECT_GE(status->height(), status->heightForWidth(status->width()));
  EXPECT_GT(status->height(), status->fontMetrics().height()) << "the refusal should need more than one line";
  EXPECT_TRUE(settings.rect().contains(status->geometry()));
}

// Settings opens where the pinned board does not cover it: beside the board, above it.
TEST_F(SettingsWindowTest, ItOpensBesideThePinnedBoardAndOnTopAsItsTransient) {
  // Places the board near the top-left corner so there is room to open settings beside it.
  window.setGeometry(20, 20, 740, 440);
  window.show();
  test::drainEvents();
  SettingsWindow& settings = open();
  EXPECT_TRUE(settings.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  ASSERT_NE(settings.windowHandle(), nullptr);
  EXPECT_EQ(settings.windowHandle()->transientParent(), window.windowHandle());
  // The board's rectangle is shrunk by 12 pixels at the top and bottom. Settings may only touch
  // those edges and must not overlap the rest of the board.
  EXPECT_FALSE(settings.frameGeometry().intersects(window.geometry().adjusted(0, 12, 0, -12)))
      << "settings at " << settings.x() << "," << settings.y();
  // Unpinned, the board no longer covers anything: Settings is not kept on top either.
  settings.hide();
  // The "pin" event unpins the board. Reopening settings recomputes its flags, and the same window
  // object is reused.
  handle_tray_menu_event(app, "pin");
  open();
  EXPECT_FALSE(settings.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(settings.isVisible());
}

}  // namespace
}  // namespace growdeck
