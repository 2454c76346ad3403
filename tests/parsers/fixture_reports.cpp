// The four reports of a machine of the tests' fixtures, for a parser to read:
//
//   fixture_reports recorded|typical|malformed|missing
//
// recorded is the network that tests/live/netns.sh lays out, from its
// recorded dumps; the others are fixture trees with every kernel answer
// refused.
#include <iostream>
#include <string>

#include "commands.h"
#include "facts/snapshot.h"
#include "recorded_sources.h"
#include "reports/reports.h"
#include "testdata.h"

int main(int argc, char** argv) {
  const std::string name = argc == 2 ? argv[1] : "";
  const std::string root = name == "recorded"    ? namespaceroot
                           : name == "typical"   ? typical
                           : name == "malformed" ? malformed
                           : name == "missing"   ? missing
                                                 : "";
  if (root.empty()) {
    std::cerr << "usage: fixture_reports recorded|typical|malformed|missing\n";
    return 2;
  }
  TestMachine machine(root);
  if (name == "recorded") answerrecorded(machine);
  facts::Snapshot snapshot(machine);
  for (const char* tool : commands::tools) reports::run(snapshot, tool, std::cout);
  return 0;
}
