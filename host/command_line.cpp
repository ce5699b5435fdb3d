#include "host/command_line.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "shell/version.h"

namespace growdeck {
namespace {

CommandLine failure(std::string what) {
  CommandLine result;
  result.action = CommandLine::Action::Fail;
  result.error = "growdeck: " + what + " (see 'growdeck --help')";
  return result;
}

constexpr std::array kOptions = {
    CommandLineOption{"help", 'h', "", "show this help and exit",
                      [](CommandLine& result, std::string_view) { result.action = CommandLine::Action::ShowHelp; }},
    CommandLineOption{"version", '\0', "", "show the version and exit",
                      [](CommandLine& result, std::string_view) { result.action = CommandLine::Action::ShowVersion; }},
    CommandLineOption{"export-stats", '\0', "FILE", "write the farm's figures to FILE and exit",
                      [](CommandLine& result, std::string_view file) {
                        result.action = CommandLine::Action::ExportStats;
                        result.exportTarget = file;
                      }},
    CommandLineOption{"export-format", '\0', "FORMAT", "csv or json, whatever FILE's name says",
                      [](CommandLine& result, std::string_view format) {
                        if (format == "csv" || format == "json") {
                          result.exportFormat = format;
                        } else {
                          result = failure("unknown export format '" + std::string(format) + "': csv or json");
                        }
                      }},
};

// --help, --version and an error answer alone: nothing after them is read.
bool answers_alone(CommandLine::Action action) {
  return action != CommandLine::Action::Run && action != CommandLine::Action::ExportStats;
}

template <typename Key>
const CommandLineOption* find_option(std::span<const CommandLineOption> options, Key key,
                                     Key CommandLineOption::*field) {
  const auto found = std::ranges::find(options, key, field);
  return found == options.end() ? nullptr : &*found;
}

// An option as the error messages name it: its long form.
std::string spelling(const CommandLineOption& option) { return "--" + std::string(option.longName); }

}  // namespace

std::span<const CommandLineOption> command_line_options() { return kOptions; }

CommandLine parse_command_line(std::span<const std::string_view> arguments,
                               std::span<const CommandLineOption> options) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size() && !answers_alone(result.action); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      return failure("unexpected argument '" + std::string(argument) + "'");
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }

    const CommandLineOption* option = nullptr;
    std::string_view value;
    bool valueAttached = false;
    if (argument.starts_with("--")) {
      std::string_view name = argument.substr(2);
      if (const auto equals = name.find('='); equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
        valueAttached = true;
      }
      option = find_option(options, name, &CommandLineOption::longName);
    } else if (argument.size() == 2) {
      option = find_option(options, argument[1], &CommandLineOption::shortName);
    }
    if (!option) return failure("unknown option '" + std::string(argument) + "'");

    if (option->valueName.empty()) {
      if (valueAttached) return failure("option '" + spelling(*option) + "' takes no value");
    } else if (!valueAttached) {
      if (i + 1 == arguments.size()) {
        return failure("option '" + spelling(*option) + "' needs a value: " + std::string(option->valueName));
      }
      value = arguments[++i];
    }
    option->apply(result, value);
  }
  if (result.action == CommandLine::Action::Run && !result.exportFormat.empty()) {
    return failure("option '--export-format' goes with '--export-stats'");
  }
  return result;
}

std::string help_text() {
  // "  -h, --help" or "      --version", then the value's name, padded to one column.
  const auto left = [](const CommandLineOption& option) {
    std::string text = option.shortName ? std::string("  -") + option.shortName + ", " : std::string(6, ' ');
    text += "--" + std::string(option.longName);
    if (!option.valueName.empty()) text += " " + std::string(option.valueName);
    return text;
  };
  std::size_t width = 0;
  for (const auto& option : kOptions) width = std::max(width, left(option).size());

  std::string text =
      "Usage: growdeck [OPTION]...\n"
      "Grow a farm by typing: a small window above your other windows shows a keyboard\n"
      "of plots, and every key pressed anywhere on the desktop grows its plot.\n"
      "\n"
      "Options:\n";
  for (const auto& option : kOptions) {
    std::string line = left(option);
    line.resize(width + 2, ' ');
    text += line + std::string(option.help) + "\n";
  }
  text +=
      "\n"
      "Growdeck needs a graphical session: X11, or Wayland with XWayland. The farm is\n"
      "saved in $XDG_DATA_HOME/com.quillmoss.growdeck/store.json, where XDG_DATA_HOME\n"
      "is ~/.local/share unless it is set.\n"
      "\n"
      "--export-stats reads the saved farm, needs no display and works while Growdeck\n"
      "runs. A FILE ending in .csv gets CSV, one ending in .json JSON; - writes CSV to\n"
      "standard output.\n";
  return text;
}

std::string version_text() { return "growdeck " + std::string(kVersion) + "\n"; }

std::optional<int> answer_command_line(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
  switch (commandLine.action) {
    case CommandLine::Action::Run:
    case CommandLine::Action::ExportStats:
      return std::nullopt;
    case CommandLine::Action::ShowHelp:
      out << help_text() << std::flush;
      return 0;
    case CommandLine::Action::ShowVersion:
      out << version_text() << std::flush;
      return 0;
    case CommandLine::Action::Fail:
      err << commandLine.error << std::endl;
      return kUsageExitStatus;
  }
  return std::nullopt;
}

}  // namespace growdeck
