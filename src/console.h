// What the program draws at fixed places on the console.
#pragma once

// Moves the console cursor to column x, row y (0-based). A placement the
// console refuses is ignored and the text flows on where it stands.
void gotoxy(short x, short y);

// Blanks the console and puts the cursor in its top-left cell.
void clearscreen();

// Blanks the console from the cursor to its end; the cursor stays.
void clearbelow();

// The heading banner on rows 1 to 5, from column 1.
void drawopeningbanner();

// The heading banner again, flowing on from where the output stands.
void drawclosingbanner();
