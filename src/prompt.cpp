#include "prompt.h"

#include <cctype>
#include <cstdio>
#include <iomanip>

void readword(std::istream& in, std::string& word) {
  in >> std::setw(256) >> word;
  std::streambuf* buffer = in.rdbuf();
  for (int c = buffer->sgetc(); c != EOF && !std::isspace(c); c = buffer->snextc()) {
  }
}
