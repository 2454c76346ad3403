// Preloaded by the benchmark to leave the run's pauses out of its timings:
// every sleep returns at once.
#include <time.h>

extern "C" {

int nanosleep(const timespec*, timespec* left) {
  if (left != nullptr) *left = timespec{};
  return 0;
}

int clock_nanosleep(clockid_t, int, const timespec*, timespec* left) {
  if (left != nullptr) *left = timespec{};
  return 0;
}
}
