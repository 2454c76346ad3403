/* Runs a program as Linux 3.10 would: every system call added since then
 * fails with ENOSYS, as on a kernel that lacks it. A seccomp filter answers
 * for the kernel, and the program inherits it.
 *
 *   oldkernel PROGRAM [ARGUMENT...]
 */
#include <errno.h>
#include <linux/audit.h>
#include <stddef.h>
#include <stdio.h>

#include "seccomp.h"

/* The first call that Linux 3.10 did not have (sched_setattr, 3.14). */
#if defined(__x86_64__)
#define FIRST_NEW_CALL 314
#elif defined(__aarch64__)
#define FIRST_NEW_CALL 274
#else
#error "No table of system calls for this architecture"
#endif

int main(int argc, char** argv) {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, FIRST_NEW_CALL, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  if (argc < 2) {
    fprintf(stderr, "usage: oldkernel PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  return runfiltered("oldkernel", filter, sizeof filter / sizeof filter[0], argv + 1);
}
