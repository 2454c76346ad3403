/* Runs a program in a sandbox that refuses netlink sockets, as systemd's
 * RestrictAddressFamilies= and strict container profiles do: socket(2) for
 * AF_NETLINK fails with the errno given, for every protocol or for the one
 * named. A seccomp filter answers for the kernel, and the program inherits
 * it.
 *
 *   nonetlink ERRNO all|PROTOCOL PROGRAM [ARGUMENT...]
 *
 * ERRNO and PROTOCOL are numbers: EAFNOSUPPORT is 97, EPERM 1;
 * NETLINK_ROUTE is 0, NETLINK_SOCK_DIAG 4.
 */
#include <linux/audit.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include "seccomp.h"

/* The low 32 bits of an argument, as the kernel compares an int. */
#define ARGUMENT(n) offsetof(struct seccomp_data, args[n])

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: nonetlink ERRNO all|PROTOCOL PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const unsigned error = (unsigned)atoi(argv[1]);
  const int every = strcmp(argv[2], "all") == 0;
  const unsigned protocol = every ? 0 : (unsigned)atoi(argv[2]);
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 0, 7),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT(0)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ARGUMENT(2)),
      /* Every protocol: the jump is taken whatever the argument. */
      BPF_JUMP(BPF_JMP | (every ? BPF_JGE : BPF_JEQ) | BPF_K, protocol, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return runfiltered("nonetlink", filter, sizeof filter / sizeof filter[0], argv + 3);
}
