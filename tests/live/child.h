// Programs that the tests and the benchmark run: one way to start one, and
// one way to learn how it ended.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

// A body run in a child process of the test's: what it told, and the
// child's exit status (-1 where a signal ended it).
struct BodyEnded {
  int status = -1;
  std::string text;
};

// The one way a test runs a body apart from itself, as in a namespace of
// its own: the body writes what it tells into text, and returns the code
// that the child exits with.
BodyEnded inchild(const std::function<int(std::string* text)>& body);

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
