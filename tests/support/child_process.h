#pragma once
// Runs a piece of a test in a second process (fork), for what one process cannot show about
// two: locks, permissions of another user, a process that dies. The child's report text comes
// back through a pipe; the child never returns into the test runner.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace miru::testing {

struct ChildResult {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string report;
};

inline ChildResult RunInChild(const std::function<int(std::string& report)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    int status = 97;
    try {
      status = body(report);
    } catch (const std::exception& e) {
      report += std::string("exception: ") + e.what();
    } catch (...) {
      report += "unknown exception";
    }
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(status);  // no destructor of the test runner's objects runs in the child
  }
  ::close(fds[1]);
  ChildResult result;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
    result.report.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.status = 128 + WTERMSIG(wstatus);
  return result;
}

}  // namespace miru::testing
