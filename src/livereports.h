// The four reports of one run over the live machine: the run's wiring of
// the machine, its snapshot and the reports, for the posix platform layer.
#pragma once

#include <memory>
#include <ostream>
#include <string>

class LiveReports {
 public:
  // The environment and the clock are read here.
  LiveReports();
  ~LiveReports();
  LiveReports(const LiveReports&) = delete;
  LiveReports& operator=(const LiveReports&) = delete;

  // Writes the report that stands behind the command line, if any, and says
  // whether there was one.
  bool run(const std::string& commandline, std::ostream& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The run's reports, made at the first call, which start-up makes so that
// the environment and the clock are read before the run shows anything.
LiveReports& livereports();
