// Runs a program in a pseudo-terminal and renders what it writes with a real
// terminal emulator (libvterm), so tests read the screen a user would see.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

class PtyScreen {
 public:
  PtyScreen(int rows, int columns);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Starts the program with extra NAME=VALUE settings in its environment.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

  // Renders output until done() holds; false if it does not within the time.
  bool waitfor(const std::function<bool()>& done, double seconds);

  // Renders output until the program ends; false if it does not in time.
  bool waitexit(double seconds);

  // The program's exit status once it has ended, or -1 when it was killed.
  int status() const { return status_; }
  bool running();

  void type(const std::string& keys);

  // A screen row with trailing blanks removed.
  std::string row(int r) const;
  // The row that holds the cursor.
  int cursorrow() const;
  // Every line that scrolled off the top, then the screen's rows.
  std::vector<std::string> lines() const;
  // Line i of those, without building them all.
  std::string line(size_t i) const;

  // The ended program's own CPU time in seconds and peak resident size in KiB.
  double cputime() const { return cputime_; }
  long peakkib() const { return peakkib_; }

  // Called after each piece of output has been rendered.
  std::function<void()> onoutput;
  // When the piece of output being rendered was read, on the steady clock, in
  // seconds: rendering a long piece takes time of its own.
  double readat() const { return readat_; }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  pid_t pid() const { return pid_; }

 private:
  bool pump(double seconds);
  static int pushline(int columns, const void* cells, void* self);

  int rows_, columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::vector<std::string> scrolled_;
  double cputime_ = 0;
  long peakkib_ = 0;
  double readat_ = 0;
};
