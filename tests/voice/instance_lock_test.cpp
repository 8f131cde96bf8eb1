/*
 * Checks where the lock file lies for a display and user, and when the lock is held, taken or
 * unavailable. The path cases are plain calls, while the other tests lock real files in a fresh
 * temporary folder that is removed afterwards. They tell apart kTaken, where another lock object
 * holds the file, from kUnavailable, where the place itself can't be relied on.
 */
#include "voice/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace chtets::voice {
namespace {

struct PathCase {
  const char* display;
  const char* runtime_dir;
  uid_t uid;
  const char* path;
};

TEST(LockPathForTest, OneFilePerDisplayAndUser) {
  // The screen number is dropped, so ":0" and ":0.1" share a file. Signs such as '.', '/' and ':'
  // become '_', so "../../etc/x:0" can't leave the folder. A runtime folder that is null, empty or
  // relative gives way to one under /tmp named by the uid.
  const PathCase cases[] = {
      {":0", "/run/user/1000", 1000, "/run/user/1000/chtets-voice-_0.lock"},
      {":0.1", "/run/user/1000", 1000, "/run/user/1000/chtets-voice-_0.lock"},
      {"localhost:10.0", nullptr, 1000, "/tmp/chtets-1000/chtets-voice-localhost_10.lock"},
      {"host.example:1", "", 7, "/tmp/chtets-7/chtets-voice-host_example_1.lock"},
      {":0", "relative/dir", 5, "/tmp/chtets-5/chtets-voice-_0.lock"},
      {"../../etc/x:0", "/run/user/5", 5, "/run/user/5/chtets-voice-______etc_x_0.lock"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(LockPathFor(c.display, c.runtime_dir, c.uid), c.path) << c.display;
  }
}

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chtets-voice-lock-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so pattern has to be a writable array; the
    // folder is open to its owner only.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string error_;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
  const std::string path = dir_ / "voice.lock";
  auto first = std::make_unique<InstanceLock>();
  ASSERT_EQ(first->Acquire(path, &error_), InstanceLock::Result::kHeld) << error_;
  InstanceLock second;
  EXPECT_EQ(second.Acquire(path, &error_), InstanceLock::Result::kTaken);
  // Destroying the holder must free the lock, though the same process goes on running.
  first.reset();
  EXPECT_EQ(second.Acquire(path, &error_), InstanceLock::Result::kHeld) << error_;
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(InstanceLockTest, ASymbolicLinkIsNotFollowed) {
  const std::filesystem::path target = dir_ / "elsewhere";
  const std::filesystem::path link = dir_ / "voice.lock";
  std::filesystem::create_symlink(target, link);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(link, &error_), InstanceLock::Result::kUnavailable);
  EXPECT_NE(error_.find(link.string()), std::string::npos) << error_;
  // The link's target doesn't exist beforehand, so opening through the link with creation would
  // leave a file here.
  EXPECT_FALSE(std::filesystem::exists(target));
}

// Where another user may write, that user could hold the lock (or put a file
// of theirs in its place) and so keep the voice from running: there the lock
// is never taken as held by another copy of ours.
TEST_F(InstanceLockTest, ALockInAFolderOthersMayWriteInIsNeverTakenAsOurs) {
  const std::string path = dir_ / "voice.lock";
  ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
  // Another holder, as the other user would be: a child holding a flock.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Run as root, the child becomes another user; the group changes first, since after setuid it
    // would no longer have the right to.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(3);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  // The child writes its byte only once it has the flock, so Acquire below surely meets a held
  // lock.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(path, &error_), InstanceLock::Result::kUnavailable);
  EXPECT_NE(error_.find("not this user's own"), std::string::npos) << error_;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace chtets::voice
