// The live suite's own recv(2), which a test can have mark the messages of
// the next netlink answer as the kernel marks a dump that a change cut
// across (NLM_F_DUMP_INTR), or fail once as a socket that overran does.
#pragma once

// The messages read up to and with the next NLMSG_DONE are marked.
void interruptnextanswer();

// The next receive fails with the error, once.
void failnextreceive(int error);
