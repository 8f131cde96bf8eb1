// Children that tests start: started or told why not, and ended with the
// test even when the test itself is killed.

#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace chtets::testing {
namespace {

// True while pid is a process that has not ended (a zombie has ended).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return static_cast<bool>(stat >> pid_field >> name >> state) && state != "Z";
}

TEST(ChildTest, AProgramThatCannotBeStartedIsReportedSo) {
  Child child;
  EXPECT_FALSE(child.Spawn({"/no/such/program"}, EnvironmentWith({})));
  EXPECT_FALSE(child.Running());
  ASSERT_TRUE(child.Spawn({"true"}, EnvironmentWith({})));
  EXPECT_EQ(child.WaitForExit(), 0);
}

TEST(ChildTest, AChildEndsWithATestThatIsKilled) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t test = ::fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    // Plays a test that starts a program and is then killed.
    Child child;
    if (!child.Spawn({"sleep", "60"}, EnvironmentWith({}))) ::_exit(1);
    const pid_t pid = child.pid();
    if (::write(pipe_fds[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  pid_t started = -1;
  ASSERT_EQ(::read(pipe_fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
  ::close(pipe_fds[0]);
  ASSERT_TRUE(Alive(started));
  ::kill(test, SIGKILL);
  ::waitpid(test, nullptr, 0);
  for (int i = 0; i < 500 && Alive(started); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(Alive(started));
  if (Alive(started)) ::kill(started, SIGKILL);
}

}  // namespace
}  // namespace chtets::testing
