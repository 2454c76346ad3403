/* Runs a program with its pauses left out, as the nosleep shim does for a
 * program that loads it, but for any program, static ones and those that
 * qemu-user runs too: every sleep returns 0 at once. A seccomp filter
 * answers for the kernel, and the program inherits it.
 *
 *   nopause PROGRAM [ARGUMENT...]
 */
#include <linux/audit.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/syscall.h>

#include "seccomp.h"

int main(int argc, char** argv) {
  /* An errno of 0 is a return value of 0: the call is answered, not made. */
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 0, 4),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clock_nanosleep, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_nanosleep, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  if (argc < 2) {
    fprintf(stderr, "usage: nopause PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  return runfiltered("nopause", filter, sizeof filter / sizeof filter[0], argv + 1);
}
