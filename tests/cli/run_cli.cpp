/*
 * Starts a program with its stdout and stderr on two pipes, collects both and returns them with
 * the exit status. The parent first closes its write ends, then drains the pipes, and only then
 * waits: a child blocked on a full pipe would never exit, and an open write end in the parent
 * would keep the end of output from being seen.
 */
#include "run_cli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/select.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

extern char** environ;

namespace chtets::testing {
namespace {

// Reads both pipes to their ends without letting either fill up.
void Drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  char buf[4096];
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // select overwrites the set with the ready descriptors, so it is built anew on each pass, from
    // the pipes still open.
    fd_set fds;
    FD_ZERO(&fds);
    if (out_open) FD_SET(out_fd, &fds);
    if (err_open) FD_SET(err_fd, &fds);
    if (select(std::max(out_fd, err_fd) + 1, &fds, nullptr, nullptr, nullptr) < 0) return;
    // The tuples carry pointers, so clearing a flag or appending text changes the caller's
    // variables and not copies.
    for (auto [fd, open, text] : {std::tuple{out_fd, &out_open, &out}, {err_fd, &err_open, &err}}) {
      if (!*open || !FD_ISSET(fd, &fds)) continue;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) *open = false;
      else text->append(buf, static_cast<size_t>(n));
    }
  }
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  RunResult r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // The pointers refer to program and args, which outlive the spawn; the list must end in a null
  // pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (rc == 0) Drain(out[0], err[0], r.out, r.err);
  close(out[0]);
  close(err[0]);
  if (rc != 0) return r;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by a signal leaves status at -1.
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  return r;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace chtets::testing
