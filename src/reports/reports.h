// Native stand-ins for the Windows diagnostic tools that the run calls by
// their fixed paths.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace facts {
class Snapshot;  // facts/snapshot.h
}

namespace reports {

// Writes the report that stands behind the command line, if any, from the
// facts of the run's snapshot, and says whether there was one.
bool run(facts::Snapshot& snapshot, const std::string& commandline, std::ostream& out);

// The reports of one run over the live machine, whose environment and clock
// are read when this is made.
class LiveReports {
 public:
  LiveReports();
  ~LiveReports();
  LiveReports(const LiveReports&) = delete;
  LiveReports& operator=(const LiveReports&) = delete;

  bool run(const std::string& commandline, std::ostream& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reports
