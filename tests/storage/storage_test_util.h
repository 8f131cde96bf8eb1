#pragma once

// Helpers of the record-file tests: fixtures, and a way to act as a user
// who cannot write where the test process can.

#include <functional>
#include <string>
#include <string_view>

#include "support/cp1251_text.h"
#include "support/temp_dir.h"

namespace chtets::testing {

// The bytes of tests/data/storage/name; the test fails when it is missing.
std::string Fixture(const std::string& name);

// The bytes of the file at path; empty when it cannot be read.
std::string Slurp(const std::string& path);
void Put(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

// Runs body in a child process that has no more rights than an ordinary
// user: when the tests run as root, the child becomes "nobody", so folders
// and files of mode 0555 and 0444 really refuse it. True when body returned
// true. Checks inside body cannot report to the test; return their result.
bool RunAsOrdinaryUser(const std::function<bool()>& body);

}  // namespace chtets::testing
