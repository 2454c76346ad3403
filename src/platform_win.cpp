#include <cstdlib>
#include <cwchar>
#include <iostream>

#include "platform.h"

// Older SDK headers lack the flag; systems before Windows 10 1803 refuse it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

// Windows needs none: a write to a closed pipe fails there, and the
// console shows the login name in wide characters.
void start() {}

bool setcursorposition(COORD cell) {
  return SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), cell) != 0;
}

void clearbelow() {
  std::cout << std::flush;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  const COORD from = info.dwCursorPosition;
  const DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - from.Y) -
      static_cast<DWORD>(from.X);
  DWORD written = 0;
  FillConsoleOutputCharacterA(out, ' ', cells, from, &written);
  FillConsoleOutputAttribute(out, info.wAttributes, cells, from, &written);
}

long long now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return count.QuadPart / frequency.QuadPart * 1000000 +
         count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

void sleepuntil(long long moment) {
  // Sleep() wakes on the system's timer tick, up to 15.6 ms late; a
  // high-resolution waitable timer wakes on time where the system has one.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  for (long long left; (left = moment - now()) > 0;) {
    LARGE_INTEGER due;
    due.QuadPart = -left * 10;  // Relative, in units of 100 ns.
    if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, INFINITE);
    } else {
      Sleep(static_cast<DWORD>((left + 999) / 1000));
    }
  }
  if (timer != nullptr) CloseHandle(timer);
}

bool username(char* buffer, unsigned long* size) {
  DWORD room = *size;
  const bool ok = GetUserNameA(buffer, &room) != 0;
  *size = room;
  return ok;
}

void writeusername(const char* name) {
  // GetUserNameA gives the name in the ANSI code page, which the console,
  // working in the OEM one, would show wrongly; its wide form goes straight
  // to the console's wide output.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  wchar_t wide[257];
  DWORD size = 257;
  if (*name != '\0' && GetConsoleMode(out, &mode) && GetUserNameW(wide, &size)) {
    std::cout << std::flush;
    DWORD written = 0;
    WriteConsoleW(out, wide, static_cast<DWORD>(std::wcslen(wide)), &written, nullptr);
  } else {
    std::cout << name;
  }
}

int run(const char* commandline) { return std::system(commandline); }

}  // namespace platform

// GCC's default handler for an uncaught exception names the exception's
// type, and with it links in the whole C++ demangler, a twentieth of the
// executable. The program throws nothing on purpose: a plain abort serves.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
