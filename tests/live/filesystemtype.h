// The live suite's own statfs(2), which a test can have tell another file
// system's type, as a root on btrfs, f2fs or a tmpfs would.
#pragma once

// The next statfs tells the type, once.
void nextfilesystemtype(long type);
