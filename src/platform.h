// The few platform services the program uses. Windows provides them for real
// (platform_win.cpp); elsewhere platform_posix.cpp stands in for them.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
// A console cell: column X and row Y, 0-based from the top-left cell.
struct COORD {
  short X;
  short Y;
};
#endif

namespace platform {

// The platform's start-up work, done once before the run shows anything.
void start();

// Moves the cursor of the console behind standard output to the cell.
// Returns false when the console refuses the placement.
bool setcursorposition(COORD cell);

// Blanks the console from the cursor's cell to the end of its screen
// buffer; the cursor stays where it stands. Output that is no console is
// left as it is.
void clearbelow();

// A moment on a clock that only goes forward, in microseconds.
long long now();

// Suspends the calling thread until the clock reaches the moment, so that a
// late wake-up never carries into the next pause; returns at once when the
// moment has passed.
void sleepuntil(long long moment);

// Writes the login name, terminated, into the buffer. On the way in *size is
// the buffer's room; on success it becomes the name's length with the
// terminator. On failure the buffer is left untouched.
bool username(char* buffer, unsigned long* size);

// Writes the login name to standard output. Where that is a console that
// takes wide text, the name is looked up again in wide characters, so that
// it shows as the user wrote it in any script; elsewhere the 8-bit name is
// written as it is.
void writeusername(const char* name);

// Runs a command line through the command processor, with this program's
// console as the child's, and returns its exit status when it has finished.
int run(const char* commandline);

}  // namespace platform
