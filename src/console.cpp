/*
 * Blanks the console and prints the heading banner, using the platform layer for clearing and
 * cursor moves and std::cout for the text. The opening banner places every line by coordinates,
 * while the closing one only streams.
 */
#include "console.h"

#include <iostream>
#include <string>

#include "commands.h"
#include "platform.h"

namespace {

const char* const rule = "****************************************************************";
const char* const title = "------------------Qel System Diagnosis Center-------------------";
const char* const subtitle = "--------------------------Qel PC Info---------------------------";
const char* const credit = "-----------------Made by the Qel team------------------";
// The opening form of the credit line has one blank before its closing
// hyphens; the closing form has none.
const char* const opencredit = " ----";
const char* const closecredit = "----";

}  // namespace

void gotoxy(short x, short y) {
  COORD cell;
  cell.X = x;
  cell.Y = y;
  platform::setcursorposition(cell);
}

void clearscreen() { platform::run(commands::clearscreen); }

void clearbelow() { platform::clearbelow(); }

void drawopeningbanner() {
  const std::string lines[] = {rule, title, subtitle, std::string("----") + credit + opencredit,
                               rule};
  short row = 1;
  for (const std::string& line : lines) {
    gotoxy(1, row++);
    // std::endl flushes each line before the next gotoxy, so text still held in the stream's
    // buffer cannot come out after a later cursor move.
    std::cout << line << std::endl;
  }
}

void drawclosingbanner() {
  std::cout << rule << std::endl;
  std::cout << title << std::endl;
  std::cout << subtitle << std::endl;
  std::cout << "----" << credit << closecredit << std::endl;
  std::cout << rule << std::endl;
}
