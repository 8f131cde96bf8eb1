/*
 * Gives the record-file tests their temporary folders, whole-file reads and writes, and a child
 * process with fewer rights. A folder is made open to other users so that such a child can enter
 * it, and its destructor restores the rights that tests took away before deleting it.
 */
#include "storage/storage_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/cp1251.h"

namespace chtets::testing {

TempFolder::TempFolder() {
  // An array and not a pointer to a literal, since mkdtemp writes the final name over the X
  // letters. It makes the folder for its owner alone, hence the wider mode set afterwards.
  char name[] = "/tmp/chtets-storage-XXXXXX";
  if (::mkdtemp(name) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  ::chmod(name, 0755);
  path_ = std::string(name) + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests take write rights away; give them back so everything can go.
  for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    if (e.is_directory(ignored)) ::chmod(e.path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, ignored);
}

std::string Fixture(const std::string& name) {
  const std::string path = std::string(CHTETS_TEST_DATA) + "/storage/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reports nothing on failure, so a missing file and an empty one look the same; FileExists tells
// them apart.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed assertion leaves only this function; the calling test runs on.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link to nowhere counts as existing, and so does a folder.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

bool RunAsOrdinaryUser(const std::function<bool()>& body) {
  constexpr uid_t kNobody = 65534;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused. The child
    // leaves through _exit, so the exit handlers and unwritten buffers copied from the parent do
    // not run twice.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace chtets::testing
