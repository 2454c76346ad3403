#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "platform.h"
#include "reports.h"

namespace {

// A write to a closed pipe fails on Windows; here it would kill the process
// with SIGPIPE, so the signal is ignored from start-up on.
const bool sigpipeignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

bool terminalsize(unsigned short* columns, unsigned short* rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  *columns = size.ws_col;
  *rows = size.ws_row;
  return true;
}

}  // namespace

namespace platform {

bool setcursorposition(COORD cell) {
  unsigned short columns = 0, rows = 0;
  if (!isatty(STDOUT_FILENO) || !terminalsize(&columns, &rows)) return false;
  if (cell.X < 0 || cell.Y < 0 || cell.X >= columns || cell.Y >= rows) return false;
  // The sequence goes through std::cout so that it stays in order with text
  // already written there.
  std::cout << "\x1b[" << cell.Y + 1 << ';' << cell.X + 1 << 'H' << std::flush;
  return true;
}

void sleep(unsigned long milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool username(char* buffer, unsigned long* size) {
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(room > 0 ? static_cast<size_t>(room) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == ERANGE) {
    scratch.resize(scratch.size() * 2);
  }
  if (found == nullptr) return false;
  const size_t needed = std::strlen(found->pw_name) + 1;
  if (needed > *size) return false;
  std::memcpy(buffer, found->pw_name, needed);
  *size = static_cast<unsigned long>(needed);
  return true;
}

int run(const char* commandline) {
  const std::string line = commandline;
  if (line == "CLS") {
    // Clears the screen and its scrollback and homes the cursor.
    if (isatty(STDOUT_FILENO)) std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
    return 0;
  }
  if (reports::run(line, std::cout)) return 0;
  std::cout << std::flush;
  std::cerr << "'" << line << "' is not recognized as a command." << std::endl;
  return 1;
}

}  // namespace platform
