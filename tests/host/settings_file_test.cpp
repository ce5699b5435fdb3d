// The settings file when it cannot be read or written, is a link, or holds odd values.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/settings_window.h"
#include "host/shortcut_settings.h"
#include "host/tray.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "shell/window_notes.h"
#include "test_support.h"

namespace growdeck {
namespace {

// lstat reports a link's own mode, not its target's; 01000 on failure lies outside any mode masked
// with 0777, so a missing path fails every mode comparison.
unsigned modeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

// A fixed marker in place of the contents lets a comparison fail visibly when the file cannot be
// opened.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Parent folders are made first; an ASSERT failure here only returns from this helper, not from
// the test.
void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A settings file in its folder under a temporary config folder, as the program keeps it.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root.isValid()); }
  // Each call opens a fresh QSettings on the file in INI format, reading what is on disk at that
  // moment.
  std::unique_ptr<QSettings> open() { return std::make_unique<QSettings>(file, QSettings::IniFormat); }

  QTemporaryDir root;
  // Built from root.path(), which is valid here because root is declared first and so constructed
  // first.
  QString folder = root.path() + "/com.quillmoss.growdeck";
  QString file = folder + "/growdeck.conf";
};

// Run twice: once with no file or folder, once with an older one made readable by everyone.
TEST_F(SettingsFile, IsWrittenWithTheSavedGamesPrivacy) {
  // Made afresh, and an older one that was left readable by everyone.
  for (const bool existing : {false, true}) {
    QDir(folder).removeRecursively();
    if (existing) {
      writeFile(file, "[window]\npinned=false\n");
      ::chmod(QFile::encodeName(folder).constData(), 0755);
      ::chmod(QFile::encodeName(file).constData(), 0644);
    }
    auto settings = open();
    settings->setValue("window/heatmap", true);
    write_settings(*settings);
    // The folder ends up 0700 and the file 0600 whether they were made new or loosened beforehand.
    EXPECT_EQ(modeOf(folder), 0700u) << existing;
    EXPECT_EQ(modeOf(file), 0600u) << existing;
    EXPECT_TRUE(settings_problem(*settings).isEmpty()) << settings_problem(*settings).toStdString();
    // And it stays so when written again.
    settings->setValue("window/heatmap", false);
    write_settings(*settings);
    EXPECT_EQ(modeOf(file), 0600u) << existing;
  }
}

TEST_F(SettingsFile, ALinkInItsPlaceIsReplacedNotWrittenThrough) {
  const QString notes = root.path() + "/notes.txt";
  const QByteArray notesText = "shopping\n[list]\nmilk=2\n";
  writeFile(notes, notesText);
  // Makes the folder, so the link below can be put in it.
  writeFile(folder + "/.keep", "");
  // The settings file is a link to an unrelated file outside the folder.
  ASSERT_TRUE(QFile::link(notes, file));
  auto settings = open();
  settings->setValue("window/geometry", QRect(10, 20, 740, 440));
  write_settings(*settings);
  // The file the link pointed to is left byte for byte as it was.
  EXPECT_EQ(contents(notes), notesText);
  EXPECT_FALSE(QFileInfo(file).isSymLink());
  EXPECT_EQ(modeOf(file), 0600u);
  // The new file holds every value, the latest change and what was read through the link.
  QSettings reread(file, QSettings::IniFormat);
  EXPECT_EQ(reread.value("window/geometry").toRect(), QRect(10, 20, 740, 440));
  // The value read through the link at open is carried into the new file along with the latest
  // change.
  EXPECT_EQ(reread.value("list/milk").toInt(), 2);
}

TEST_F(SettingsFile, WhatCannotBeReadOrWrittenIsSaid) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* says;
  };
  const Case cases[] = {
      {"the file is a folder", [this] { QDir().mkpath(file); }, "cannot be read"},
      {"the folder is a file", [this] { writeFile(folder, "x"); }, "cannot be written"},
      {"above the folder is a file",
       [this] {
         // The root becomes a plain file, so the folder below it can never be made.
         QDir(root.path()).removeRecursively();
         writeFile(root.path(), "x");
       },
       "cannot be written"},
  };
  for (const auto& c : cases) {
    // Both removals are needed because an earlier case may have left the folder as a folder or as
    // a file.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    c.spoil();
    auto settings = open();
    // Said at the start, before anything is changed, and again after a change fails.
    EXPECT_TRUE(settings_problem(*settings).contains(c.says)) << c.name << ": " << settings_problem(*settings).toStdString();
    settings->setValue("window/pinned", false);
    write_settings(*settings);
    EXPECT_TRUE(settings_problem(*settings).contains(c.says)) << c.name << ": " << settings_problem(*settings).toStdString();
    EXPECT_TRUE(settings_problem(*settings).contains(file)) << c.name;
    // The program runs on with the value it was given.
    EXPECT_FALSE(settings->value("window/pinned").toBool()) << c.name;
    // The root was a file in the last case; it is made a folder again so the next case starts from
    // one.
    QFile::remove(root.path());
    QDir().mkpath(root.path());
  }
}

TEST_F(SettingsFile, AFlagThatIsNoFlagTakesItsDefault) {
  writeFile(file,
            "[window]\npinned=maybe\nheatmap=true\nperspective=FALSE\nlist=1, 2\nrect=@Rect(0 0 1 1)\n"
            "empty=\nnumber=1\n");
  auto settings = open();
  struct Case {
    const char* key;
    bool fallback;
    bool read;
  };
  // Each row is key, fallback, result: maybe, a list, a rect, an empty value and a missing key
  // give the fallback, while true and FALSE are read as given whatever their case.
  const Case cases[] = {
      {"window/pinned", true, true},       {"window/heatmap", false, true}, {"window/perspective", true, false},
      {"window/list", true, true},         {"window/rect", true, true},     {"window/empty", true, true},
      {"window/number", false, false},     {"window/missing", true, true},  {"window/missing", false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(read_flag(*settings, c.key, c.fallback), c.read) << c.key;
  // A value set in memory as a bool, not read from the file, is read as it stands.
  settings->setValue("window/stored", false);
  EXPECT_FALSE(read_flag(*settings, "window/stored", true));
}

// The host as the program runs it, with its settings in the temporary folder.
class SettingsProblemShown : public SettingsFile {
 protected:
  // The settings are opened before the tray and the problem note, and the settings window is
  // opened through the menu; drainEvents lets it finish showing before the checks.
  void start() {
    app.settings = open();
    app.window = &window;
    ASSERT_FALSE(setup_tray(app).has_value());
    tell_settings_problem(app);
    handle_tray_menu_event(app, "settings");
    test::drainEvents();
  }
  // The label is found by its object name, "problems".
  QLabel* problems() const { return app.settingsWindow->findChild<QLabel*>("problems"); }

  // The bridge is declared before app because app is built with it, and members are constructed in
  // declaration order.
  MessageBridge bridge;
  MainWindow window;
  HostApp app{bridge};
};

TEST_F(SettingsProblemShown, InANoteOfTheWindowAndInSettings) {
  // A file where the folder should be means the settings cannot be written.
  writeFile(folder, "not a folder");
  start();
  EXPECT_TRUE(window.notes().shows(kSettingsNoteId));
  ASSERT_NE(problems(), nullptr);
  EXPECT_FALSE(problems()->isHidden());
  EXPECT_TRUE(problems()->text().contains("cannot be written")) << problems()->text().toStdString();
  // A change through the menu is made all the same, and the note stays.
  handle_tray_menu_event(app, "pause");
  // The pause is made even though the settings cannot be saved.
  EXPECT_TRUE(app.countingPaused->load());
  EXPECT_TRUE(window.notes().shows(kSettingsNoteId));
}

TEST_F(SettingsProblemShown, NothingWhenTheFileIsFine) {
  start();
  handle_tray_menu_event(app, "pause");
  EXPECT_FALSE(window.notes().shows(kSettingsNoteId));
  EXPECT_TRUE(problems()->isHidden());
  // A fresh reader on the file shows the pause was written to disk.
  EXPECT_TRUE(read_flag(QSettings(file, QSettings::IniFormat), "counting/paused", false));
}

TEST_F(SettingsProblemShown, ASavedShortcutThatCannotBeReadIsSaid) {
  struct Case {
    QByteArray saved;
    const char* shown;  // in the problem, or null when there is none
  };
  const Case cases[] = {
      {"", "\"\""},
      {"Super+Shift+", "\"Super+Shift+\""},
      {"Super+F99", "\"Super+F99\""},
      {QByteArray("Shift+").repeated(200000), "\"Shift+Shift+"},
      {"Super+Shift+L", nullptr},
  };
  for (const auto& c : cases) {
    // Dropping the settings window makes each case build a new one from the file just written.
    app.settingsWindow.reset();
    writeFile(file, "[shortcut]\ntoggle=\"" + c.saved + "\"\n");
    start();
    const QString problem = saved_shortcut_problem(app);
    if (c.shown == nullptr) {
      EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
      EXPECT_TRUE(problems()->isHidden());
      continue;
    }
    EXPECT_TRUE(problem.contains(c.shown)) << problem.toStdString();
    // Every problem names the default, Super+Shift+K.
    EXPECT_TRUE(problem.contains("Super+Shift+K")) << problem.toStdString();
    EXPECT_LT(problem.size(), 200);
    EXPECT_TRUE(problems()->text().contains(problem));
  }
}

}  // namespace
}  // namespace growdeck
