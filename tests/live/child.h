// Programs that the tests and the benchmark run: one way to start one, and
// one way to learn how it ended.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

// How a program ended, and what it cost.
struct Ended {
  int status = -1;  // Its exit status; -1 when a signal ended it.
  int signal = 0;   // That signal.
  std::string output;
  double seconds = 0;     // Wall time from start to end.
  double cpuseconds = 0;  // Its own, user and system.
  long peakkib = 0;       // Its peak resident size.
};

struct Child {
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // Extra NAME=VALUE settings.
  std::string input = "/dev/null";
  // Where standard output and error go: the file, or else the descriptor,
  // or else into Ended::output.
  std::string output;
  int outputfd = -1;
  // The standard descriptors closed before it starts, by number: "0" for
  // input, "012" for all three. Its output is then not collected.
  std::string closed;
};

// Seconds on the steady clock, for timing a run.
double now();

// Runs the program to its end.
Ended runchild(const Child& child);

// In a child process: adds the settings to the environment and becomes the
// program, or exits with 127.
[[noreturn]] void becomeprogram(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment);

// The status and the usage that wait4 gave, into what ended.
void recordend(int status, const rusage& usage, Ended* ended);
