#pragma once

#include <string>

#include "cli/args.h"

namespace chtets::cli {

// Exit status of a command given arguments it cannot use; the caller then
// prints the command's usage line.
inline constexpr int kBadArguments = 2;

// Each command prints one JSON object on standard output and returns the
// exit status: 0, 1 when its file cannot be read (after one line on
// standard error naming the file and the reason), or kBadArguments.
int RunPages(const Args& args);
int RunSpeech(const Args& args);
int RunTime(const Args& args);
int RunChapters(const Args& args);
int RunSettings(const Args& args);
int RunPosition(const Args& args);

// Loads the replacement table that --replacements names, when it names one;
// false (after saying why on standard error) when that file cannot be read.
bool ApplyReplacementsOption(const Args& args, ReaderState& st);

// Writes json and a line end to standard output; returns 0.
int PrintJson(const std::string& json);

// Checks that path names an ordinary file that can be read; otherwise says
// why on standard error and returns false.
bool CheckReadable(const std::string& path);

// Reads the whole file path into bytes; otherwise says why on standard
// error and returns false.
bool ReadArgumentFile(const std::string& path, std::string& bytes);

// Says on standard error that path cannot be used, and why; returns 1.
int FileError(const std::string& path, const std::string& reason);

}  // namespace chtets::cli
