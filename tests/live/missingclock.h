// The live suite's own clock_gettime(2), which a test can have fail for
// one clock, as a kernel that lacks the clock answers (CLOCK_BOOTTIME came
// in Linux 2.6.39).
#pragma once

#include <ctime>

// Until missingclock(-1), reads of the clock fail with EINVAL.
void missingclock(clockid_t clock);
