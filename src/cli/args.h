#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/reader_state.h"

namespace chtets::cli {

// The arguments of one command: its FILE and its options.
struct Args {
  std::string file;
  std::map<std::string, std::string> values;  // "--page-size" -> "4000"
  std::set<std::string> flags;                // "--poetry"

  bool Has(const std::string& option) const { return flags.count(option) || values.count(option); }
};

// What a command accepts besides its FILE.
struct OptionSpec {
  std::vector<std::string> with_value;
  std::vector<std::string> flags;
};

// The options every timing command takes: the six coefficients.
extern const std::vector<std::string> kCoefficientOptions;

// Parses argv[first..argc) as exactly one FILE and options it accepts (a
// coefficient option needs to be listed there too). False on anything else.
bool ParseArgs(int argc, char** argv, int first, const OptionSpec& accepted, Args& args);

// The value of an option as a number, def when the option is absent. False
// when the text is not a whole number (or a number) that fits.
bool IntOption(const Args& args, const std::string& option, int64_t min, int64_t max, int64_t def,
               int64_t& out);
bool FloatOption(const Args& args, const std::string& option, float def, float& out);

// The built-in coefficients and page size, then those the options give.
bool ApplyCoefficients(const Args& args, ReaderState& st);

}  // namespace chtets::cli
