// The one way from the machine's text to the output.
#pragma once

#include <string>

#include "facts/text.h"

namespace reports {

// The text as it may be shown: printable characters of the locale's
// character type stay as they are; every other byte becomes \xNN. That is
// C0 controls (tab and newline too, so that a field stays one line), DEL,
// C1 controls raw or as U+0080 to U+009F, bytes that do not form a
// character, and the bidi marks, overrides and isolates that reorder what
// the eye reads. A backslash is \x5c, so that the result reads back without
// doubt.
std::string visible(const facts::Text& text);

}  // namespace reports
