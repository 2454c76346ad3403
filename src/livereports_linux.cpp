/*
 * Each command line is answered from one machine and one snapshot, which last as long as the
 * LiveReports object.
 */
#include "facts/live/livemachine.h"
#include "facts/snapshot.h"
#include "livereports.h"
#include "reports/reports.h"

struct LiveReports::State {
  facts::LiveMachine machine;
  // Declared after machine, since members are initialised in that order.
  facts::Snapshot snapshot{machine};
};

LiveReports::LiveReports() : state_(new State) {}

LiveReports::~LiveReports() = default;

LiveReports& livereports() {
  static LiveReports reports;
  return reports;
}

bool LiveReports::run(const std::string& commandline, std::ostream& out) {
  return reports::run(state_->snapshot, commandline, out);
}
