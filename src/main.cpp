// qelinfo: a machine's system and network diagnosis on one console.
#include <iostream>
#include <string>

#include "commands.h"
#include "console.h"
#include "platform.h"
#include "prompt.h"

// The word typed at the exit prompt.
std::string command;

int main(int, char**) {
  platform::start();

  // 1-2. A clean console and the opening banner.
  clearscreen();
  drawopeningbanner();

  // 3. The login name. The buffer starts zeroed so that a failed lookup
  // greets with no name rather than stray bytes.
  char username[257] = {};
  unsigned long size = sizeof username;
  platform::username(username, &size);

  // 4-5. The greeting and the name share row 7.
  gotoxy(2, 7);
  std::cout << "Hello dear," << std::endl;
  gotoxy(15, 7);
  platform::writeusername(username);
  std::cout << std::endl;

  // 6-7. The progress line: three groups of four dots a second apart, with
  // one more second between groups. Each pause ends on its mark, a whole
  // second after the one before, counted from the moment the text shows.
  gotoxy(2, 9);
  std::cout << "Please wait, we are fetching system information." << std::flush;
  long long mark = platform::now();
  const auto pause = [&mark] { platform::sleepuntil(mark += 1000000); };
  for (int group = 0; group < 3; ++group) {
    if (group > 0) pause();
    for (int tick = 0; tick < 4; ++tick) {
      pause();
      std::cout << '.' << std::flush;
    }
  }
  // A long login name wraps onto the rows below the greeting; the tools
  // write on a screen with none of it left.
  clearbelow();

  // 8. The platform's diagnostic tools, each to its end.
  for (const char* tool : commands::tools) platform::run(tool);

  // 9-11. The closing banner, then wait for one typed word.
  drawclosingbanner();
  std::cout << "Enter anykey to exit" << std::flush;
  readword(std::cin, command);

  // 12. Nothing in the run counts as a failure.
  return 0;
}
