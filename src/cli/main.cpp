// chtets-cli: the reader's core on the command line, for checks and scripts.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace chtets::cli {
namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Args&);
  OptionSpec options;
};

std::vector<std::string> WithCoefficients(std::vector<std::string> options) {
  options.insert(options.end(), kCoefficientOptions.begin(), kCoefficientOptions.end());
  return options;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"pages",
       "pages FILE [--page-size N] [--from LINE] [--no-hyphen] [--en-to-rus] [--poetry] "
       "[--encoding detect|dos|win] [--replacements ZAMENA] [coefficient options]",
       RunPages,
       {WithCoefficients({"--page-size", "--from", "--encoding", "--replacements"}),
        {"--no-hyphen", "--en-to-rus", "--poetry"}}},
      {"speech", "speech FILE [--lines-left N] [--replacements ZAMENA] [coefficient options]",
       RunSpeech,
       {WithCoefficients({"--lines-left", "--replacements"}), {}}},
      {"time", "time FILE [--cur-line N] [coefficient options]", RunTime,
       {WithCoefficients({"--cur-line"}), {}}},
      {"settings", "settings FILE", RunSettings, {}},
      {"position", "position FILE", RunPosition, {}},
  };
  return commands;
}

int Usage() {
  std::fprintf(stderr, "usage: chtets-cli COMMAND ...\n");
  for (const Command& c : Commands()) std::fprintf(stderr, "  chtets-cli %s\n", c.usage);
  std::fprintf(stderr,
               "  coefficient options: --letter --digit --punct --space --mul --add (seconds)\n");
  return 2;
}

}  // namespace
}  // namespace chtets::cli

int main(int argc, char** argv) {
  using namespace chtets::cli;
  if (argc < 2) return Usage();
  for (const Command& c : Commands()) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    Args args;
    int status = ParseArgs(argc, argv, 2, c.options, args) ? c.run(args) : kBadArguments;
    if (status == kBadArguments) std::fprintf(stderr, "usage: chtets-cli %s\n", c.usage);
    return status;
  }
  return Usage();
}
