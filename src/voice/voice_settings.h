#pragma once

#include <string>

namespace chtets::voice {

// The listener's speed, in percent of the voice's normal rate, and the voice
// chosen are kept between runs in a small file of the voice's own:
//
//   speed=PERCENT
//   voice=NAME          (absent: the default voice)
//
// It is $XDG_CONFIG_HOME/chtets/voice.conf, or ~/.config/chtets/voice.conf
// where XDG_CONFIG_HOME is not an absolute path; empty when neither is known.
std::string VoiceSettingsPath(const char* xdg_config_home, const char* home);

inline constexpr int kSlowestSpeedPercent = 50;
inline constexpr int kFastestSpeedPercent = 300;

// The percent kept at path: 100 when the file is missing or damaged or holds
// a percent out of range.
int LoadSpeedPercent(const std::string& path);

// Keeps percent at path, replacing the file at once (a new file, flushed to
// the disk, renamed over the old), so that a crash leaves the old or the new
// and never half of one. Makes the folders missing on the way (0700). false
// with *error when it cannot. The voice kept there stays.
bool SaveSpeedPercent(const std::string& path, int percent, std::string* error);

// The voice kept at path: empty when none is (or the file is missing).
std::string LoadVoiceName(const std::string& path);

// Keeps percent and voice at path as SaveSpeedPercent does; a voice name
// holding a line break or NUL is not kept (the default is).
bool SaveVoiceSettings(const std::string& path, int percent, const std::string& voice,
                       std::string* error);

// The percent one step (+1, -1) faster or slower than percent, about 10 % of
// the speed a step and within the range; percent itself for step 0 and at
// either end of the range.
int StepSpeedPercent(int percent, int step);

}  // namespace chtets::voice
