/*
 * Forks children and collects how they end, either running a function in the child or replacing
 * the child with another program. Both paths drain a pipe to its end before waiting, so a child
 * that writes more than the pipe holds cannot block forever. A failed pipe or fork leaves the
 * result's status at its default of -1.
 */
#include "child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void becomeprogram(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment) {
  // putenv keeps the pointer it is given, so each setting needs a copy that is never freed.
  for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
  // and flush a second time.
  _exit(127);
}

void recordend(int status, const rusage& usage, Ended* ended) {
  ended->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // User 1.7 s and system 0.6 s add up as 1 + 1300000 / 1e6 = 2.3.
  ended->cpuseconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  ended->peakkib = usage.ru_maxrss;
}

BodyEnded inchild(const std::function<int(std::string* text)>& body) {
  BodyEnded ended;
  int ends[2];
  if (pipe(ends) != 0) return ended;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    std::string text;
    const int code = body(&text);
    _exit(write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? code
                                                                                        : 125);
  }
  // While the parent holds a write end, read never reports the end.
  close(ends[1]);
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
    ended.text.append(buffer, static_cast<size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  // The pid is tested first because waitpid(-1) would reap any other child.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return ended;
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

Ended runchild(const Child& child) {
  Ended ended;
  int ends[2] = {-1, -1};
  const bool collect = child.output.empty() && child.outputfd < 0;
  if (collect && pipe(ends) != 0) return ended;
  const double start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(child.input.c_str(), O_RDONLY);
    const int out = collect ? ends[1]
                    : child.output.empty()
                        ? child.outputfd
                        : open(child.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (collect) close(ends[0]);
    // Closed last, so that neither open above can land on a freed standard number.
    for (const char fd : child.closed) close(fd - '0');
    becomeprogram(child.argv, child.environment);
  }
  if (collect) {
    close(ends[1]);
    char buffer[65536];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
      ended.output.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
  }
  if (pid < 0) return ended;
  int status = 0;
  rusage usage{};
  // Unlike getrusage's running total for children, wait4 gives this child's usage.
  wait4(pid, &status, 0, &usage);
  ended.seconds = now() - start;
  recordend(status, usage, &ended);
  return ended;
}
