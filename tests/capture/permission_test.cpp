#include "capture/permission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "temp_folder.h"
#include "test_support.h"

namespace growdeck {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;

std::string readWhenPresent(const fs::path& file) {
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HelpPage, FoundInTheBuildTreeAndWhenInstalled) {
  TempFolder root;
  root.write("build/share/growdeck/keyboard-access.html", "<html/>");
  root.write("usr/share/growdeck/keyboard-access.html", "<html/>");
  fs::create_directories(root.path() / "usr/bin");
  fs::create_directories(root.path() / "elsewhere/bin");

  EXPECT_EQ(findHelpPage(root.path() / "build"), root.path() / "build/share/growdeck/keyboard-access.html");
  EXPECT_EQ(findHelpPage(root.path() / "usr/bin"), root.path() / "usr/share/growdeck/keyboard-access.html");
  EXPECT_EQ(findHelpPage(root.path() / "elsewhere/bin"), std::nullopt);
}

TEST(HelpPage, OpenedThroughTheDesktopWithoutWaitingForTheOpener) {
  TempFolder root;
  // A stand-in opener that records its arguments, but only after the caller has moved on:
  // it waits for a file that the test writes once openWithDesktop has returned.
  const auto opener = root.write("bin/xdg-open",
                                 "#!/bin/sh\n"
                                 "dir=$(dirname \"$0\")\n"
                                 "for i in $(seq 100); do\n"
                                 "  [ -e \"$dir/go\" ] && { printf '%s|' \"$@\" > \"$dir/args.tmp\";"
                                 " mv \"$dir/args.tmp\" \"$dir/args\"; exit 0; }\n"
                                 "  sleep 0.1\n"
                                 "done\n"
                                 "echo waited-in-vain > \"$dir/args\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  ScopedEnv path("PATH", ((root.path() / "bin").string() + ":/usr/bin:/bin").c_str());

  EXPECT_TRUE(openWithDesktop("/some where/keyboard-access.html"));
  root.write("bin/go", "");
  EXPECT_EQ(readWhenPresent(root.path() / "bin/args"), "/some where/keyboard-access.html|");
}

TEST(HelpPage, AMissingOpenerIsReported) {
  TempFolder root;
  ScopedEnv path("PATH", root.path().c_str());
  EXPECT_FALSE(openWithDesktop("/nowhere.html"));
}

// What the permission screen says after the button: never nothing.
TEST(HelpPage, TheUserIsToldWhereThePageIsAndWhatIsMissing) {
  const fs::path folder = "/opt/growdeck/bin";
  const fs::path page = "/opt/growdeck/share/growdeck/keyboard-access.html";
  struct Case {
    std::optional<fs::path> page;
    bool started;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {page, true, {"Opening the help page", page.string()}},
      {page, false, {"xdg-open is missing", "xdg-utils", page.string()}},
      {std::nullopt,
       false,
       {"The help page is missing", "keyboard-access.html", "/opt/growdeck/bin/share/growdeck",
        "/opt/growdeck/share/growdeck"}},
  };
  for (const auto& c : cases) {
    const std::string text = helpPageOutcome(c.page, c.started, folder);
    for (const auto& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
  }
}

}  // namespace
}  // namespace growdeck
