/*
 * Tests the command-line side of the program: parse_command_line with the program's own option
 * table and with a custom one, the layout of help_text, what answer_command_line prints and
 * returns, and the graphical-session helpers qt_uses_x_display and no_session_message. Parsing
 * returns a CommandLine whose action says what to do. When parsing fails, error holds a single
 * line that points to --help.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/graphical_session.h"

namespace growdeck {
namespace {

using Action = CommandLine::Action;

// Every parse error has this shape: the program prefix, the message, and a pointer to --help.
std::string seeHelp(std::string_view what) { return "growdeck: " + std::string(what) + " (see 'growdeck --help')"; }

// exportTarget and exportFormat default to empty, so cases that do not export can leave them out.
struct ParseCase {
  std::vector<std::string_view> arguments;
  Action action;
  std::string error;
  std::string exportTarget = {}, exportFormat = {};
};

TEST(ParseCommandLine, GnuOptionsAndOneLineErrors) {
  // Options must match in full, so prefixes, extra dashes and bundled short options are rejected.
  // After "--" every argument is an operand, and no operand is accepted at all.
  const ParseCase cases[] = {
      {{}, Action::Run, ""},
      {{"--help"}, Action::ShowHelp, ""},
      {{"-h"}, Action::ShowHelp, ""},
      {{"--version"}, Action::ShowVersion, ""},
      {{"--"}, Action::Run, ""},
      // The first of --help and --version wins, and nothing after it is read.
      {{"--version", "--help"}, Action::ShowVersion, ""},
      {{"--help", "--no-such-option"}, Action::ShowHelp, ""},
      {{"--no-such-option", "--help"}, Action::Fail, seeHelp("unknown option '--no-such-option'")},
      {{"-x"}, Action::Fail, seeHelp("unknown option '-x'")},
      {{"-hh"}, Action::Fail, seeHelp("unknown option '-hh'")},
      {{"--hel"}, Action::Fail, seeHelp("unknown option '--hel'")},
      {{"--=help"}, Action::Fail, seeHelp("unknown option '--=help'")},
      {{"---help"}, Action::Fail, seeHelp("unknown option '---help'")},
      {{"--help=yes"}, Action::Fail, seeHelp("option '--help' takes no value")},
      {{"farm.json"}, Action::Fail, seeHelp("unexpected argument 'farm.json'")},
      {{"-"}, Action::Fail, seeHelp("unexpected argument '-'")},
      {{""}, Action::Fail, seeHelp("unexpected argument ''")},
      {{"--", "--help"}, Action::Fail, seeHelp("unexpected argument '--help'")},
      // The export takes a file and a format, in either order.
      {{"--export-stats", "farm.csv"}, Action::ExportStats, "", "farm.csv"},
      {{"--export-stats=-"}, Action::ExportStats, "", "-"},
      {{"--export-stats", "-", "--export-format", "json"}, Action::ExportStats, "", "-", "json"},
      {{"--export-format=csv", "--export-stats", "farm.txt"}, Action::ExportStats, "", "farm.txt", "csv"},
      // --help still answers alone, after an export as before one.
      {{"--export-stats", "farm.csv", "--help"}, Action::ShowHelp, "", "farm.csv"},
      {{"--export-stats"}, Action::Fail, seeHelp("option '--export-stats' needs a value: FILE")},
      {{"--export-stats", "a.csv", "b.csv"}, Action::Fail, seeHelp("unexpected argument 'b.csv'")},
      {{"--export-stats", "-", "--export-format", "xml"}, Action::Fail, seeHelp("unknown export format 'xml': csv or json")},
      {{"--export-format", "JSON", "--export-stats", "-"},
       Action::Fail,
       seeHelp("unknown export format 'JSON': csv or json")},
      {{"--export-format", "json"}, Action::Fail, seeHelp("option '--export-format' goes with '--export-stats'")},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_command_line(c.arguments);
    std::string shown;
    // Each argument is wrapped in brackets so that an empty argument still shows in a failure
    // message.
    for (auto argument : c.arguments) shown += " [" + std::string(argument) + "]";
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.error, c.error) << shown;
    // A failed parse is checked only for its action and error; its export fields are not compared.
    if (c.action == Action::Fail) continue;
    EXPECT_EQ(parsed.exportTarget, c.exportTarget) << shown;
    EXPECT_EQ(parsed.exportFormat, c.exportFormat) << shown;
  }
}

// An option with a value, the way the program's own table would hold one.
std::string gTaken;
// Each value is appended in angle brackets, so a case sees how many values were taken and an empty
// value shows as "<>".
void take(CommandLine&, std::string_view value) { gTaken += "<" + std::string(value) + ">"; }
// A custom table whose entries give the long name, short name, value name, help text and handler;
// the value name "FILE" is what a missing-value error names.
const CommandLineOption kWithValue[] = {
    {"help", 'h', "", "show this help and exit",
     [](CommandLine& result, std::string_view) { result.action = Action::ShowHelp; }},
    {"out", 'o', "FILE", "write to FILE", take},
};

struct ValueCase {
  std::vector<std::string_view> arguments;
  std::string taken;
  std::string error;
};

TEST(ParseCommandLine, ValuesAttachedOrNextAndAMissingOneSaid) {
  // A value is taken either after "=" or as the next argument. An argument that looks like an
  // option is still taken as the value, only the first "=" splits, and -o reports a missing value
  // under its long name.
  const ValueCase cases[] = {
      {{"--out", "a.json"}, "<a.json>", ""},
      {{"--out=a.json"}, "<a.json>", ""},
      {{"--out="}, "<>", ""},
      {{"-o", "a.json"}, "<a.json>", ""},
      // The next argument is the value even when it looks like an option.
      {{"--out", "--help"}, "<--help>", ""},
      {{"--out", "a", "--out=b"}, "<a><b>", ""},
      {{"--out=x=y"}, "<x=y>", ""},
      {{"--out"}, "", seeHelp("option '--out' needs a value: FILE")},
      {{"-o"}, "", seeHelp("option '--out' needs a value: FILE")},
      {{"--out", "a", "stray"}, "<a>", seeHelp("unexpected argument 'stray'")},
  };
  for (const auto& c : cases) {
    // gTaken is shared by every case, so it is cleared before each parse.
    gTaken.clear();
    const auto parsed = parse_command_line(c.arguments, kWithValue);
    EXPECT_EQ(gTaken, c.taken) << c.arguments.front();
    EXPECT_EQ(parsed.error, c.error) << c.arguments.front();
    // This table has no action of its own for --out, so a good parse stays Run.
    EXPECT_EQ(parsed.action, c.error.empty() ? Action::Run : Action::Fail) << c.arguments.front();
  }
}

TEST(HelpText, ListsEveryOptionOnItsOwnLineWithinEightyColumns) {
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: growdeck [OPTION]...\n")) << help;
  ASSERT_TRUE(help.ends_with("\n"));
  std::vector<std::string> lines;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    lines.push_back(line);
  }
  // Each option must appear on exactly one line as " --name", carrying its help text and, when it
  // has a short name, "-x, " on the same line.
  for (const auto& option : command_line_options()) {
    const std::string name = "--" + std::string(option.longName);
    int found = 0;
    for (const auto& line : lines) {
      if (line.find(" " + name) == std::string::npos) continue;
      ++found;
      EXPECT_NE(line.find(option.help), std::string::npos) << line;
      if (option.shortName) {
        EXPECT_NE(line.find(std::string("-") + option.shortName + ", "), std::string::npos) << line;
      }
    }
    EXPECT_EQ(found, 1) << name;
  }
}

TEST(HelpText, HelpColumnIsTheSameForEveryOption) {
  std::istringstream in(help_text());
  std::size_t column = 0;
  int options = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("  -") && !line.starts_with("      --")) continue;
    // The help column is the first non-space after the first double space that follows the long
    // name; every option line must start its help there.
    const auto helpStart = line.find_first_not_of(' ', line.find("  ", line.find("--")));
    if (options++ == 0) column = helpStart;
    EXPECT_EQ(helpStart, column) << line;
  }
  // Every option produces one such line, so the count of matched lines equals the number of
  // options.
  EXPECT_EQ(options, static_cast<int>(command_line_options().size()));
}

struct AnswerCase {
  CommandLine commandLine;
  std::optional<int> status;
  std::string out, err;
};

TEST(AnswerCommandLine, HelpAndVersionOnStandardOutputErrorsOnStandardError) {
  // No status means the program goes on running. Help and version go to standard output with
  // status 0, and a failure writes its error and a newline to standard error with status 2.
  const AnswerCase cases[] = {
      {{}, std::nullopt, "", ""},
      {{.action = Action::ShowHelp, .error = "", .exportTarget = "", .exportFormat = ""}, 0, help_text(), ""},
      {{.action = Action::ShowVersion, .error = "", .exportTarget = "", .exportFormat = ""}, 0, version_text(), ""},
      {{.action = Action::Fail, .error = "growdeck: wrong", .exportTarget = "", .exportFormat = ""},
       2,
       "",
       "growdeck: wrong\n"},
      // The export is not answered here: it runs.
      {{.action = Action::ExportStats, .error = "", .exportTarget = "-", .exportFormat = ""}, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(answer_command_line(c.commandLine, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(GraphicalSession, OnlyXcbAndQtsOwnChoiceNeedAnXDisplay) {
  // An unset or empty platform leaves the choice to Qt and counts as using X. So do "xcb" and
  // anything after "xcb:", while "xcbx" does not, so only the platform name before any colon is
  // compared.
  const std::pair<const char*, bool> cases[] = {
      {nullptr, true},       {"", true},          {"xcb", true},   {"xcb:nograb", true},
      {"offscreen", false},  {"wayland", false},  {"vnc", false},  {"xcbx", false},
  };
  for (const auto& [platform, usesX] : cases) {
    EXPECT_EQ(qt_uses_x_display(platform), usesX) << (platform ? platform : "(unset)");
  }
}

TEST(GraphicalSession, NoSessionIsOneLineThatSaysWhatWasMissing) {
  struct Case {
    const char* display;
    const char* waylandDisplay;
    std::string_view names;
  };
  // Empty variables count as unset, and when both are set the message is about DISPLAY.
  const Case cases[] = {
      {nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {":37", nullptr, "the X display ':37' cannot be opened"},
      {":37", "wayland-0", "the X display ':37' cannot be opened"},
      {nullptr, "wayland-3", "the Wayland session 'wayland-3' offers no X display"},
  };
  for (const auto& c : cases) {
    const std::string message = no_session_message(c.display, c.waylandDisplay);
    // Every message begins with the same one-line prefix before naming what was missing.
    EXPECT_TRUE(message.starts_with("growdeck: Growdeck needs a graphical session (X11 or Wayland) and found none"))
        << message;
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace growdeck
