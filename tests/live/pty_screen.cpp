#include "pty_screen.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>

#include "child.h"

namespace {

void appendutf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xc0 | c >> 6);
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xe0 | c >> 12);
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *out += static_cast<char>(0xf0 | c >> 18);
    *out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// A row's text in UTF-8; the right half of a wide character adds nothing.
std::string text(const VTermScreenCell* cells, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = cells[i].chars[0];
    if (cells[i].width == 0 || c == static_cast<uint32_t>(-1)) continue;
    if (c == 0) line += ' ';
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cells[i].chars[k] != 0; ++k) {
      appendutf8(cells[i].chars[k], &line);
    }
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

void reply(const char* bytes, size_t length, void* fd) {
  // Answers the program's terminal queries, such as the cursor position.
  ssize_t ignored = write(*static_cast<int*>(fd), bytes, length);
  (void)ignored;
}

}  // namespace

PtyScreen::PtyScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = [](int cols, const VTermScreenCell* cells, void* self) {
    return pushline(cols, cells, self);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, reply, &master_);
}

PtyScreen::~PtyScreen() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

int PtyScreen::pushline(int columns, const void* cells, void* self) {
  auto* screen = static_cast<PtyScreen*>(self);
  screen->scrolled_.push_back(text(static_cast<const VTermScreenCell*>(cells), columns));
  return 1;
}

bool PtyScreen::start(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    setenv("TERM", "xterm", 1);
    becomeprogram(argv, environment);
  }
  return true;
}

bool PtyScreen::pump(double seconds) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(seconds * 1000));
  if (ready <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  readat_ = now();
  vterm_input_write(vt_, buffer, static_cast<size_t>(got));
  if (onoutput) onoutput();
  return true;
}

bool PtyScreen::waitfor(const std::function<bool()>& done, double seconds) {
  const double deadline = now() + seconds;
  while (!done()) {
    const double left = deadline - now();
    if (left <= 0) return false;
    if (!pump(left) && !running()) return done();
  }
  return true;
}

bool PtyScreen::running() {
  if (ended_) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, WNOHANG, &usage) != pid_) return true;
  ended_ = true;
  Ended ended;
  recordend(status, usage, &ended);
  cputime_ = ended.cpuseconds;
  peakkib_ = ended.peakkib;
  status_ = ended.status;
  return false;
}

bool PtyScreen::waitexit(double seconds) {
  const double deadline = now() + seconds;
  while (running()) {
    if (now() >= deadline) return false;
    pump(0.05);
  }
  // Output written just before the end may still be in the terminal.
  while (pump(0.05)) {
  }
  return true;
}

void PtyScreen::type(const std::string& keys) {
  ssize_t ignored = write(master_, keys.data(), keys.size());
  (void)ignored;
}

std::string PtyScreen::row(int r) const {
  std::vector<VTermScreenCell> cells(static_cast<size_t>(columns_));
  for (int c = 0; c < columns_; ++c) {
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cells[static_cast<size_t>(c)]);
  }
  return text(cells.data(), columns_);
}

int PtyScreen::cursorrow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row;
}

std::vector<std::string> PtyScreen::lines() const {
  std::vector<std::string> all = scrolled_;
  for (int r = 0; r < rows_; ++r) all.push_back(row(r));
  return all;
}

std::string PtyScreen::line(size_t i) const {
  if (i < scrolled_.size()) return scrolled_[i];
  const size_t r = i - scrolled_.size();
  return r < static_cast<size_t>(rows_) ? row(static_cast<int>(r)) : "";
}
