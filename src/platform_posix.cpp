// The platform layer on Linux: the console as a terminal's escape
// sequences, the monotonic clock, the account database's login name, and
// the diagnostic tools answered by the reports over the live machine.
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "facts/live/libraryfiles.h"
#include "livereports.h"
#include "outofmemory.h"
#include "platform.h"
#include "reports/visible.h"

namespace {

// Signals that may cut one pause before it gives up waiting, as a read
// gives up.
const int pauseinterruptions = 100;

// The files that the C library reads to look up an account in its files
// source, each with its bound; a lookup that goes to another source (sssd,
// LDAP) reads none of them.
const std::pair<const char*, size_t> accountfiles[] = {
    {"/etc/nsswitch.conf", 64 << 10}, {"/etc/passwd", 16 << 20}, {"/etc/group", 16 << 20}};

// The most room an account's entry is looked up in: a line longer than
// that is no account's.
const size_t mostentry = 256 << 10;

// A terminal that takes escape sequences. TERM=dumb says it shows them as
// text, so it is written to as to a file.
bool isterminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

// Whether the cell lies inside the terminal. A terminal that tells no size,
// or 0x0 as serial consoles do, takes the cell as a console would.
bool inside(COORD cell) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return true;
  }
  return cell.X < size.ws_col && cell.Y < size.ws_row;
}

// Standard input, output or error closed by whoever started the program
// is opened again on /dev/null, as careful programs do: else the first
// file or socket that the run opens would take its number, and the prompt
// would read from it, or a report write into it.
void openstandarddescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

namespace platform {

void start() {
  openstandarddescriptors();
  // A write to a closed pipe, or past the file-size limit, fails on
  // Windows; here it would kill the process with SIGPIPE or SIGXFSZ. Ignored,
  // the write fails instead, and the output ends where it stood.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  platform::endrunsoutofmemory();
  // Text from the machine is shown in the character type of the user's
  // locale, as ls shows names: only LC_CTYPE is taken, so that numbers and
  // dates keep their fixed form.
  std::setlocale(LC_CTYPE, "");
  livereports();
}

bool setcursorposition(COORD cell) {
  if (!isterminal() || cell.X < 0 || cell.Y < 0 || !inside(cell)) return false;
  // The sequence goes through std::cout so that it stays in order with text
  // already written there.
  std::cout << "\x1b[" << cell.Y + 1 << ';' << cell.X + 1 << 'H' << std::flush;
  return true;
}

void clearbelow() {
  if (isterminal()) std::cout << "\x1b[J" << std::flush;
}

long long now() {
  timespec moment{};
  clock_gettime(CLOCK_MONOTONIC, &moment);
  return static_cast<long long>(moment.tv_sec) * 1000000 + moment.tv_nsec / 1000;
}

void sleepuntil(long long moment) {
  const timespec until{static_cast<time_t>(moment / 1000000),
                       static_cast<long>(moment % 1000000) * 1000};
  // A pause cut by a signal is taken again, but not without end: past the
  // bound the run goes on at once.
  for (int interrupted = 0; interrupted < pauseinterruptions; ++interrupted) {
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR) return;
  }
}

bool username(char* buffer, unsigned long* size) {
  // The C library reads its files to their end: a FIFO there would hold the
  // run, and a file of gigabytes swell it.
  for (const auto& [path, most] : accountfiles) {
    if (!facts::fitforlibrary(path, most)) return false;
  }
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(room > 0 ? static_cast<size_t>(room) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == ERANGE) {
    if (scratch.size() * 2 > mostentry) return false;
    scratch.resize(scratch.size() * 2);
  }
  if (found == nullptr) return false;
  const size_t needed = std::strlen(found->pw_name) + 1;
  if (needed > *size) return false;
  std::memcpy(buffer, found->pw_name, needed);
  *size = static_cast<unsigned long>(needed);
  return true;
}

// The account database may hold any bytes in a name.
void writeusername(const char* name) { std::cout << reports::visible(facts::Text(name)); }

int run(const char* commandline) {
  const std::string line = commandline;
  if (line == commands::clearscreen) {
    // Clears the screen and its scrollback and homes the cursor.
    if (isterminal()) std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
    return 0;
  }
  if (livereports().run(line, std::cout)) return 0;
  std::cout << std::flush;
  std::cerr << "'" << line << "' is not recognized as a command." << std::endl;
  return 1;
}

}  // namespace platform
