/* What the tests' seccomp launchers share: the filter installed for the
 * program they run, which inherits it, and the program run. */
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

/* The processor that a filter's first test checks the calls are of. */
#if defined(__x86_64__)
#define ARCHITECTURE AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define ARCHITECTURE AUDIT_ARCH_AARCH64
#else
#error "No seccomp architecture for this processor"
#endif

/* Runs the program of argv under the filter; returns only where it cannot:
 * 2 when the filter is refused, 127 when the program cannot be run. */
static inline int runfiltered(const char* name, struct sock_filter* filter, unsigned short length,
                              char** argv) {
  struct sock_fprog program = {length, filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    fprintf(stderr, "%s: ", name);
    perror("seccomp");
    return 2;
  }
  execvp(argv[0], argv);
  perror(argv[0]);
  return 127;
}
