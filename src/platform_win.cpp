#include <cstdlib>

#include "platform.h"

namespace platform {

bool setcursorposition(COORD cell) {
  return SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), cell) != 0;
}

void sleep(unsigned long milliseconds) { Sleep(milliseconds); }

bool username(char* buffer, unsigned long* size) {
  DWORD room = *size;
  const bool ok = GetUserNameA(buffer, &room) != 0;
  *size = room;
  return ok;
}

int run(const char* commandline) { return std::system(commandline); }

}  // namespace platform
