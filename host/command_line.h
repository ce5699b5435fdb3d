#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace growdeck {

// What the command line asks for. The program runs unless an option answers on its own.
struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, ExportStats, Fail };
  Action action = Action::Run;
  std::string error;  // for Fail: one line for standard error, ending in a pointer to --help
  // For ExportStats: where the figures go ("-" for standard output), and "csv" or "json"
  // when the format is not left to the name's ending.
  std::string exportTarget;
  std::string exportFormat;
};

// One option of the command line. An option with a valueName takes a value, given as
// "--name VALUE" or "--name=VALUE"; apply records the option (and its value) in the result.
struct CommandLineOption {
  std::string_view longName;   // without the leading "--"
  char shortName;              // '\0' when the option has no one-letter form
  std::string_view valueName;  // empty for an option without a value
  std::string_view help;
  void (*apply)(CommandLine& result, std::string_view value);
};

// Every option, in the order --help lists them. A new option is one entry here (and the field
// its apply sets in CommandLine).
std::span<const CommandLineOption> command_line_options();

// Reads the arguments after the program's name against the options, the GNU way: long
// options with "--" (written out in full), one-letter ones alone after "-", "--" ends the
// options. Growdeck takes no other arguments. Reading stops at --help, --version or the first
// error: what comes after is not looked at.
CommandLine parse_command_line(std::span<const std::string_view> arguments,
                               std::span<const CommandLineOption> options = command_line_options());

// The texts of --help and --version, each ending in a newline.
std::string help_text();
std::string version_text();

// Exit status for a command line that was not understood, as GNU programs give it.
inline constexpr int kUsageExitStatus = 2;

// Answers --help, --version and a command line that was not understood on out or err, and
// returns the exit status; nothing when the program should run or export its figures.
std::optional<int> answer_command_line(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

}  // namespace growdeck
