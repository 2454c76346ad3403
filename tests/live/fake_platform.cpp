// A platform layer for tests. Every call is answered at once and recorded as
// "[...]" on standard error, which is unbuffered: text that the program wrote
// to std::cout but did not flush shows up after the record that follows it.
//
// Set through the environment:
//   QELINFO_FAKE_USER    the login name to answer with
//   QELINFO_FAKE_LOOKUP  "fail" makes the login-name lookup fail
//   QELINFO_FAKE_FAIL    a command line that fails as an unknown command
//   QELINFO_FAKE_LATE    how many milliseconds late each sleep wakes
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform.h"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Runs after main returns but before the standard streams go, since it is
// registered during main: records where the run left its input, as the
// next few characters that standard input holds, and a read that failed on
// the way (as one that ran out of memory does).
void recordexit() {
  const bool failed = std::cin.bad();
  std::string rest;
  std::streambuf* input = std::cin.rdbuf();
  for (int c = input->sgetc(); c != EOF && rest.size() < 16; c = input->snextc()) rest += char(c);
  std::fprintf(stderr, "[exit before \"%s\"%s]", rest.c_str(),
               failed ? " after a failed read" : "");
  std::fflush(stderr);
}

void record(const std::string& text) {
  static const bool registered = std::atexit(recordexit) == 0;
  (void)registered;
  std::fprintf(stderr, "[%s]", text.c_str());
  std::fflush(stderr);
}

}  // namespace

namespace platform {

void start() { record("start"); }

bool setcursorposition(COORD cell) {
  record("at " + std::to_string(cell.X) + "," + std::to_string(cell.Y));
  return true;
}

void clearbelow() { record("clear below"); }

// The clock moves only when the program sleeps, and each wake-up comes
// QELINFO_FAKE_LATE milliseconds after the moment asked for.
long long fakeclock = 0;

long long now() { return fakeclock; }

void sleepuntil(long long moment) {
  record("sleep until " + std::to_string(moment / 1000));
  fakeclock = std::max(fakeclock, moment) + std::atoll(env("QELINFO_FAKE_LATE").c_str()) * 1000;
}

void writeusername(const char* name) { std::cout << name; }

bool username(char* buffer, unsigned long* size) {
  record("username " + std::to_string(*size));
  const std::string name = env("QELINFO_FAKE_USER");
  if (env("QELINFO_FAKE_LOOKUP") == "fail" || name.size() + 1 > *size) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<unsigned long>(name.size() + 1);
  return true;
}

int run(const char* commandline) {
  record(std::string("run ") + commandline);
  if (env("QELINFO_FAKE_FAIL") != commandline) return 0;
  record("not found");
  return 1;
}

}  // namespace platform
