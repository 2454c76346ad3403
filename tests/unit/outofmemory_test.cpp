// Memory that runs out at any allocation of a whole run, through an
// allocator that fails from a chosen allocation on: the run goes on, what
// each report wrote before stands, and a report that differs from its whole
// self says "unavailable" where it could not go on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "commands.h"
#include "facts/routingreads.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "recorded_sources.h"
#include "reports/reports.h"
#include "testdata.h"

namespace {

// Every allocation from the failing one on fails, as when memory has run
// out, or that one alone; none fails while it is negative.
long failing = -1;
bool alone = false;
long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (failing >= 0) {
    const long allocation = allocations++;
    if (alone ? allocation == failing : allocation >= failing) throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size > 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// Arrays too: the C++ runtime's own may not reach the one above.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace reports {
namespace {

// An output of fixed room, taken before the allocator fails, as a console's
// is: writing to it never allocates.
class FixedOutput : public std::streambuf {
 public:
  explicit FixedOutput(size_t room) : room_(room) {
    setp(room_.data(), room_.data() + room_.size());
  }
  std::string text() const { return std::string(pbase(), pptr()); }

 private:
  std::vector<char> room_;
};

// Each report of a run on the recorded sources, with allocations failing
// from the given one on (none when negative); how many were made.
long run(long failfrom, std::vector<std::string>* texts) {
  std::vector<std::unique_ptr<FixedOutput>> outputs;
  std::vector<std::unique_ptr<std::ostream>> streams;
  std::vector<std::string> lines;
  for (const char* tool : commands::tools) {
    outputs.push_back(std::make_unique<FixedOutput>(1 << 20));
    streams.push_back(std::make_unique<std::ostream>(outputs.back().get()));
    lines.emplace_back(tool);
  }
  TestMachine machine(namespaceroot, utcenvironment());
  answerrecorded(machine);
  facts::Snapshot snapshot(machine);
  allocations = 0;
  failing = failfrom;
  bool ran = true;
  for (size_t i = 0; i < streams.size(); ++i) {
    ran = reports::run(snapshot, lines[i], *streams[i]) && ran;
  }
  failing = -1;
  EXPECT_TRUE(ran) << "a tool not run, failing from allocation " << failfrom;
  const long made = allocations;
  texts->clear();
  for (const auto& output : outputs) texts->push_back(output->text());
  return made;
}

// The descriptors open in the process; the listing's own is one of them.
size_t opendescriptors() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Every file and folder that a report read is closed, however the memory
// ran out while it was open.
TEST(OutOfMemory, AtEveryAllocationEachReportKeepsWhatItWroteAndSaysWhatIsMissing) {
  std::vector<std::string> whole, texts;
  const size_t descriptors = opendescriptors();
  const long count = run(1L << 40, &whole);
  ASSERT_GT(count, 100);
  ASSERT_TRUE(whole[0].find("Host Name:") != std::string::npos) << whole[0].substr(0, 300);
  // Where the memory runs out in a report's own writing, the report ends
  // with a note that says so.
  const std::string note = "\nThe rest of this report is unavailable: out of memory.\n";
  int notes = 0;
  for (long n = 0; n <= count; ++n) {
    run(n, &texts);
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[i];
      if (text.size() >= note.size() &&
          text.compare(text.size() - note.size(), note.size(), note) == 0) {
        ++notes;
      }
      if (text == whole[i]) continue;
      size_t same = 0;
      while (same < text.size() && same < whole[i].size() && text[same] == whole[i][same]) ++same;
      const std::string rest = text.substr(same);
      ASSERT_NE(rest.find("unavailable"), std::string::npos)
          << commands::tools[i] << ", failing from allocation " << n << " of " << count
          << ": differs at byte " << same << " without saying what is unavailable; from there: \""
          << rest.substr(0, 200) << "\", not \"" << whole[i].substr(same, 200) << "\"";
    }
    ASSERT_EQ(opendescriptors(), descriptors) << "left open, failing from allocation " << n;
  }
  EXPECT_GT(notes, 0);
}

// One allocation failing alone, anywhere in the reading of systeminfo's
// facts, costs the one fact it was for: the facts are read to the last,
// and the report shows each of the others.
TEST(OutOfMemory, OneFailingAllocationCostsOneFactOfSystemInfo) {
  TestMachine machine(namespaceroot, utcenvironment());
  answerrecorded(machine);
  const auto read = [&machine](long failfrom) {
    facts::Snapshot snapshot(machine);
    allocations = 0;
    failing = failfrom;
    alone = true;
    std::optional<facts::System> system;
    try {
      system = facts::readsystem(snapshot);
    } catch (const std::bad_alloc&) {
    }
    failing = -1;
    alone = false;
    return system;
  };
  ASSERT_TRUE(read(1L << 40).has_value());
  const long count = allocations;
  ASSERT_GT(count, 20);
  for (long n = 0; n < count; ++n) {
    const auto system = read(n);
    ASSERT_TRUE(system.has_value())
        << "allocation " << n << " of " << count << " lost the whole of systeminfo";
  }
}

// How many entries a read found, or nothing where it found none.
template <typename T>
std::optional<size_t> countof(const facts::Known<T>& list) {
  if (!list) return std::nullopt;
  return list->size();
}

// One allocation failing alone in a routing dump's read costs that dump,
// which is then unknown, and not the report that asked for it: a list is
// the whole one or none.
TEST(OutOfMemory, OneFailingAllocationCostsOneDump) {
  TestMachine machine(namespaceroot, utcenvironment());
  answerrecorded(machine);
  const struct {
    const char* name;
    std::function<std::optional<size_t>()> read;
  } dumps[] = {
      {"links", [&] { return countof(facts::readlinks(machine)); }},
      {"addresses", [&] { return countof(facts::readaddresses(machine)); }},
  };
  for (const auto& dump : dumps) {
    const std::optional<size_t> whole = dump.read();
    ASSERT_GT(whole.value_or(0), 1u) << dump.name;
    allocations = 0;
    failing = 1L << 40;
    dump.read();
    const long count = allocations;
    for (long n = 0; n < count; ++n) {
      std::optional<size_t> got;
      bool thrown = false;
      allocations = 0;
      failing = n;
      alone = true;
      try {
        got = dump.read();
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      failing = -1;
      alone = false;
      ASSERT_FALSE(thrown) << dump.name << ": allocation " << n << " of " << count
                           << " lost the report that read it";
      EXPECT_TRUE(!got || got == whole) << dump.name << ": allocation " << n << " left a part";
    }
  }
}

}  // namespace
}  // namespace reports
