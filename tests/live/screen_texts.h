// The texts the program shows, as the tests expect to see them.
#pragma once

#include <string>

namespace screentexts {

inline const std::string rule = "****************************************************************";
inline const std::string title = "------------------Qel System Diagnosis Center-------------------";
inline const std::string subtitle =
    "--------------------------Qel PC Info---------------------------";
inline const std::string progress = "Please wait, we are fetching system information.";
inline const std::string prompt = "Enter anykey to exit";

// The banner's five lines, written out: the opening banner's credit line
// has a blank before its closing hyphens, 64 characters like the rest; the
// closing banner's has none.
inline const std::string opening[5] = {
    rule, title, subtitle, "---------------------Made by the Qel team------------------ ----",
    rule};
inline const std::string closing[5] = {
    rule, title, subtitle, "---------------------Made by the Qel team----------------------", rule};

// The banner's lines, each followed by a line end.
inline std::string joined(const std::string (&banner)[5]) {
  std::string text;
  for (const std::string& line : banner) text += line + "\n";
  return text;
}

}  // namespace screentexts
