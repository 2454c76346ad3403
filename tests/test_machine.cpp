/*
 * Serves file reads from the fixture tree unless the test refuses the path or cuts it short, and
 * kernel queries from the test's scripted functions, failing where none is set.
 */
#include "test_machine.h"

#include <cerrno>

TestMachine::TestMachine(std::string root, facts::Environment environment)
    : env(environment), tree_(new facts::LiveMachine(std::move(root), facts::Environment{})) {}

bool TestMachine::isrefused(const std::string& path) const {
  for (const std::string& refuse : refused) {
    // The added slash keeps a refused /proc/net from also refusing /proc/network.
    if (path == refuse || path.rfind(refuse + "/", 0) == 0) return true;
  }
  return false;
}

bool TestMachine::readpieces(const std::string& path, const facts::Pieces& piece) const {
  if (isrefused(path)) {
    errno = EACCES;
    return false;
  }
  const auto cut = failsafter.find(path);
  if (cut == failsafter.end()) return tree_->readpieces(path, piece);
  size_t left = cut->second;
  // The limit runs across pieces: with 5 left, pieces of 3 and 4 bytes pass on as 3 and 2, and
  // later ones are dropped.
  tree_->readpieces(path, [&](std::string_view bytes) {
    const std::string_view given = bytes.substr(0, left);
    left -= given.size();
    if (!given.empty()) piece(given);
  });
  // Set after the tree's read, which may change errno; even a file shorter than the limit ends in
  // failure.
  errno = EIO;
  return false;
}

facts::FileKind TestMachine::kind(const std::string& path) const { return tree_->kind(path); }

std::optional<std::string> TestMachine::linktarget(const std::string& path) const {
  if (isrefused(path)) return std::nullopt;
  return tree_->linktarget(path);
}

std::optional<std::vector<std::string>> TestMachine::names(const std::string& path) const {
  if (isrefused(path)) return std::nullopt;
  return tree_->names(path);
}

facts::Dumped TestMachine::rtdump(facts::Dump what, const facts::Chunk& chunk) const {
  return kernel.rtdump ? kernel.rtdump(what, chunk) : facts::Dumped::failed;
}

facts::Dumped TestMachine::diagdump(int family, const facts::Chunk& chunk) const {
  return kernel.diagdump ? kernel.diagdump(family, chunk) : facts::Dumped::failed;
}

int TestMachine::ifioctl(unsigned long request, void* argument) const {
  // Unscripted, the error number itself is the result; errno is not set.
  return kernel.ifioctl ? kernel.ifioctl(request, argument) : EPERM;
}
