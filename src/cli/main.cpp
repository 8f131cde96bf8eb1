// chtets-cli: the reader's core on the command line, for checks and scripts.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chtets_version.h"
#include "cli/commands.h"

namespace chtets::cli {
namespace {

// One row of the command table: main matches name against the first argument, parses the rest by
// options and calls run. The usage text starts after the program's name, which the printing code
// adds.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Args&);
  OptionSpec options;
};

// Takes the list by value, so the command's own options come first and the shared coefficient
// options are appended to the copy.
std::vector<std::string> WithCoefficients(std::vector<std::string> options) {
  options.insert(options.end(), kCoefficientOptions.begin(), kCoefficientOptions.end());
  return options;
}

const std::vector<Command>& Commands() {
  // Built on the first call and kept for the whole run, so the reference returned stays valid.
  static const std::vector<Command> commands = {
      {"pages",
       "pages FILE [--page-size N] [--from LINE] [--no-hyphen] [--en-to-rus] [--poetry] "
       "[--as-written] [--encoding detect|dos|win|utf-8|utf-16|koi8-r] [--replacements ZAMENA] "
       "[coefficient options]",
       RunPages,
       {WithCoefficients({"--page-size", "--from", "--encoding", "--replacements"}),
        {"--no-hyphen", "--en-to-rus", "--poetry", "--as-written"}}},
      {"speech",
       "speech FILE [--lines-left N] [--as-written] [--replacements ZAMENA] "
       "[coefficient options]",
       RunSpeech,
       {WithCoefficients({"--lines-left", "--replacements"}), {"--as-written"}}},
      {"time",
       "time FILE [--cur-line N] [coefficient options]",
       RunTime,
       {WithCoefficients({"--cur-line"}), {}}},
      {"chapters", "chapters FILE", RunChapters, {}},
      {"settings", "settings FILE", RunSettings, {}},
      {"position", "position FILE", RunPosition, {}},
  };
  return commands;
}

// The usage of every command: on standard output when asked for, on standard
// error after a mistake.
void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: chtets-cli COMMAND ... | --help | --version\n");
  for (const Command& c : Commands()) std::fprintf(to, "  chtets-cli %s\n", c.usage);
  std::fprintf(to,
               "  coefficient options: --letter --digit --punct --space --mul --add (seconds)\n"
               "Each command prints one JSON object on standard output.\n");
}

// Looks at every argument after the program's name, so --help counts even where an option's value
// would stand.
bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

}  // namespace
}  // namespace chtets::cli

int main(int argc, char** argv) {
  using namespace chtets::cli;
  // Only --version alone is answered here; with further arguments it matches no command and ends
  // in the general usage below.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("chtets-cli %s\n", chtets::kVersion);
    return 0;
  }
  for (const Command& c : Commands()) {
    // With no arguments each row is skipped before argv[1] is compared.
    if (argc < 2 || std::strcmp(argv[1], c.name) != 0) continue;
    // Asked before parsing, so that help works without the FILE argument the command otherwise
    // needs.
    if (AsksForHelp(argc, argv)) {
      std::printf("usage: chtets-cli %s\n", c.usage);
      return 0;
    }
    Args args;
    // Parsing starts at index 2, after the command's name. Arguments refused by ParseArgs and
    // those refused by the command itself give the same status, so both lead to the usage line
    // below.
    int status = ParseArgs(argc, argv, 2, c.options, args) ? c.run(args) : kBadArguments;
    if (status == kBadArguments) std::fprintf(stderr, "usage: chtets-cli %s\n", c.usage);
    return status;
  }
  // Reached when no command matched. An unknown command with --help still prints the full usage on
  // standard output and returns 0; without it the same text goes to standard error with status 2.
  const bool asked = AsksForHelp(argc, argv);
  PrintUsage(asked ? stdout : stderr);
  return asked ? 0 : kBadArguments;
}
