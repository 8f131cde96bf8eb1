#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace chtets::testing {

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    const bool dropped =
        name == "WAYLAND_DISPLAY" || std::find(unset.begin(), unset.end(), name) != unset.end();
    if (set.count(name) == 0 && !dropped) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

bool Child::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& log, int fd3) {
  Kill();
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const char* out = log.empty() ? "/dev/null" : log.c_str();
  // The child tells why it could not start over this pipe; a successful exec
  // closes it with nothing said.
  int failure[2];
  if (::pipe2(failure, O_CLOEXEC) != 0) return false;
  // Above the descriptors the child sets up, so that none of them replaces it.
  const int report = ::fcntl(failure[1], F_DUPFD_CLOEXEC, 10);
  ::close(failure[1]);
  failure[1] = report;
  if (report < 0) {
    ::close(failure[0]);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(failure[0]);
    ::close(failure[1]);
    return false;
  }
  if (pid == 0) {
    // Only calls safe after fork from here on. A process group of its own, so
    // that Kill also ends what the child started (a bus launcher's daemon, a
    // speech program the reader started); and the child ends with the test,
    // should the test be killed before it can end the child.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int error = 0;
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open(out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ready = in >= 0 && output >= 0 && ::dup2(in, 0) == 0 && ::dup2(output, 1) == 1 &&
                 ::dup2(output, 2) == 2;
    // Last, as in or output may have been given descriptor 3; dup2 onto
    // itself would keep the close-on-exec flag.
    if (ready && fd3 >= 0) ready = fd3 == 3 ? ::fcntl(3, F_SETFD, 0) == 0 : ::dup2(fd3, 3) == 3;
    if (!ready) {
      error = errno;
    } else {
      ::execvpe(args[0], args.data(), envp.data());
      error = errno;
    }
    [[maybe_unused]] const ssize_t told = ::write(failure[1], &error, sizeof error);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so that Kill finds the group at once
  ::close(failure[1]);
  int error = 0;
  ssize_t n;
  while ((n = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(failure[0]);
  pid_ = pid;
  if (n > 0) {
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
  }
  return true;
}

std::optional<int> Child::WaitForExit(std::chrono::steady_clock::duration patience) {
  using namespace std::chrono_literals;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

void Child::Terminate() const {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

void Child::Kill() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace chtets::testing
