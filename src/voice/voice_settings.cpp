/*
 * Keeps the listener's speed and voice in a small text file of key=value lines, and moves the
 * speed along a fixed ladder. Loading takes the first line with the wanted key and falls back to a
 * default instead of reporting an error. Both ways of saving end in SaveVoiceSettings, which
 * rewrites the whole file, so saving the speed alone reads the voice back first.
 */
#include "voice/voice_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace chtets::voice {
namespace {

constexpr const char* kKey = "speed=";
constexpr const char* kVoiceKey = "voice=";

// The speeds a step moves between: powers of 1.1, so that every step changes
// the speed by the same share, with the ends of the range.
int Rung(int k) { return static_cast<int>(std::lround(100 * std::pow(1.1, k))); }

// Makes every missing folder above path, as mkdir -p would.
bool MakeFolders(const std::string& path) {
  // The search starts past the root's slash, and the file name is left alone: /a/b/voice.conf
  // makes /a and /a/b.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string VoiceSettingsPath(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + "/chtets/voice.conf";
  }
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/chtets/voice.conf";
  return {};
}

int LoadSpeedPercent(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kKey, 0) != 0) continue;
    const std::string digits = line.substr(std::strlen(kKey));
    // The limit of three digits keeps std::stoi from overflowing; a sign, a space or a trailing
    // carriage return counts as damage too.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return 100;
    }
    const int percent = std::stoi(digits);
    return percent >= kSlowestSpeedPercent && percent <= kFastestSpeedPercent ? percent : 100;
  }
  return 100;
}

std::string LoadVoiceName(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kVoiceKey, 0) == 0) return line.substr(std::strlen(kVoiceKey));
  }
  return {};
}

bool SaveSpeedPercent(const std::string& path, int percent, std::string* error) {
  return SaveVoiceSettings(path, percent, LoadVoiceName(path), error);
}

bool SaveVoiceSettings(const std::string& path, int percent, const std::string& voice,
                       std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = what + " " + path + ": " + std::strerror(errno);
    return false;
  };
  if (path.empty() || path[0] != '/') {
    *error = "no folder for the voice's settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  if (!MakeFolders(path)) return fail("cannot make the folder of");
  std::string temp = path + ".XXXXXX";
  // The new file lies beside the old one, since rename() works only within one filesystem.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot write");
  std::string text = std::string(kKey) + std::to_string(percent) + "\n";
  // The length 3 is needed: read as a C string, the set would end before its NUL.
  if (!voice.empty() && voice.find_first_of(std::string("\n\r\0", 3)) == std::string::npos)
    text += std::string(kVoiceKey) + voice + "\n";
  const bool written =
      write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  // close() is tested first so that fd is closed even after a failed write.
  if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    // unlink() may change errno, which fail() reads for its message.
    const int why = errno;
    unlink(temp.c_str());
    errno = why;
    return fail("cannot write");
  }
  return true;
}

int StepSpeedPercent(int percent, int step) {
  if (step > 0) {
    // Rung(-8) is 47, below the range, so the scan meets the nearest rung above: 100 gives 110,
    // and 285 finds 314, cut to 300.
    for (int k = -8;; ++k) {
      if (Rung(k) > percent) return std::min(Rung(k), kFastestSpeedPercent);
    }
  }
  if (step < 0) {
    // Rung(12) is 314, above the range: 105 gives 100, and 51 finds 47, raised to 50.
    for (int k = 12;; --k) {
      if (Rung(k) < percent) return std::max(Rung(k), kSlowestSpeedPercent);
    }
  }
  return percent;
}

}  // namespace chtets::voice
