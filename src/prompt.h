// The word typed at the exit prompt.
#pragma once

#include <istream>
#include <string>

// Reads one word as >> does, but keeps no more than its first 256
// characters: an endless word must not fill the memory. The rest of the word
// is read and dropped, so that the read still ends at the white space after
// it, or at the end of input.
void readword(std::istream& in, std::string& word);
