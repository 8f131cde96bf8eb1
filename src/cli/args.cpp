/*
 * Splits a command line into a file, values and flags, then turns values into checked numbers.
 * ParseArgs only sorts the text; IntOption and FloatOption convert it when a command asks, so a
 * bad number shows up only then.
 */
#include "cli/args.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "storage/settings_file.h"

namespace chtets::cli {

// ApplyCoefficients reads these same names, so a new coefficient needs adding in both places.
const std::vector<std::string> kCoefficientOptions = {"--letter", "--digit", "--punct",
                                                      "--space",  "--mul",   "--add"};

namespace {

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool ParseArgs(int argc, char** argv, int first, const OptionSpec& accepted, Args& args) {
  bool have_file = false;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    // "-", "--" and "-x" do not count as options and are taken as the FILE.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (Lists(accepted.flags, a)) {
        args.flags.insert(a);
      } else if (Lists(accepted.with_value, a) && i + 1 < argc) {
        // Takes the next argument whatever it looks like, so "--from -5" works. A repeated option
        // keeps its last value.
        args.values[a] = argv[++i];
      } else {
        return false;
      }
    } else if (!have_file) {
      args.file = a;
      have_file = true;
    } else {
      return false;
    }
  }
  return have_file;
}

bool IntOption(const Args& args, const std::string& option, int64_t min, int64_t max, int64_t def,
               int64_t& out) {
  auto it = args.values.find(option);
  if (it == args.values.end()) {
    out = def;
    return true;
  }
  const char* s = it->second.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error must be wiped first.
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  // Refuses empty text, trailing characters as in "4k", and numbers out of range; out is then left
  // unchanged.
  if (errno != 0 || end == s || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool FloatOption(const Args& args, const std::string& option, float def, float& out) {
  auto it = args.values.find(option);
  if (it == args.values.end()) {
    out = def;
    return true;
  }
  const char* s = it->second.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  if (errno != 0 || end == s || *end != '\0') return false;
  out = static_cast<float>(v);
  return true;
}

bool ApplyCoefficients(const Args& args, ReaderState& st) {
  // Must come first: each field is passed below as its own default, so an absent option keeps the
  // built-in value.
  DefaultTimings(st);
  return FloatOption(args, "--letter", st.SecPerLetter, st.SecPerLetter) &&
         FloatOption(args, "--digit", st.SecPerDigit, st.SecPerDigit) &&
         FloatOption(args, "--punct", st.SecPerPunct, st.SecPerPunct) &&
         FloatOption(args, "--space", st.SecPerSpace, st.SecPerSpace) &&
         FloatOption(args, "--mul", st.PageMul, st.PageMul) &&
         FloatOption(args, "--add", st.PageAdd, st.PageAdd);
}

}  // namespace chtets::cli
