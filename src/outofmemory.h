// The end of a run that runs out of memory where no fact or report took
// it up: at start-up, between the reports, or where memory is so short that
// the C++ runtime cannot make the exception it has to throw.
#pragma once

namespace platform {

// From here on, such a run ends as every run does: with what it wrote
// kept, a note, and status 0, not by SIGABRT.
void endrunsoutofmemory();

}  // namespace platform
