// CPUID's questions answered by the test: where the kernel makes CPUID
// fault (arch_prctl's ARCH_SET_CPUID), a child answers each one from a
// table of its own, so that the live machine's reading of every bit is told
// on processors this one is not: with VMX, with SVM, with neither, with
// leaves it lacks, with a hypervisor or none.
#include <asm/prctl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "facts/live/cpuid.h"

namespace facts {
namespace {

struct Leaf {
  unsigned leaf, eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// The processor the child's CPUID answers as; set in the child alone.
const std::vector<Leaf>* answering = nullptr;

void answer(int, siginfo_t*, void* context) {
  greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  const auto* at = reinterpret_cast<const unsigned char*>(registers[REG_RIP]);
  if (at[0] != 0x0f || at[1] != 0xa2) _exit(99);  // A fault that is no CPUID.
  Leaf told{};
  for (const Leaf& leaf : *answering) {
    if (leaf.leaf == static_cast<unsigned>(registers[REG_RAX])) told = leaf;
  }
  registers[REG_RAX] = told.eax;
  registers[REG_RBX] = told.ebx;
  registers[REG_RCX] = told.ecx;
  registers[REG_RDX] = told.edx;
  registers[REG_RIP] += 2;
}

unsigned word(const char* four) {
  unsigned value = 0;
  std::memcpy(&value, four, 4);
  return value;
}

TEST(LiveMachine, CPUIDOfProcessorsAnsweredByHand) {
  if (syscall(SYS_arch_prctl, ARCH_GET_CPUID, 0) != 1) GTEST_SKIP() << "CPUID cannot fault here";
  const unsigned vmx = 1u << 5, hypervisor = 1u << 31, svm = 1u << 2;
  const unsigned extended = 0x80000000u, named = 0x40000000u;
  const struct {
    const char* what;
    std::vector<Leaf> leaves;
    const char* told;
  } cases[] = {
      {"VMX", {{0, 1}, {1, 0, 0, vmx}, {extended, extended + 1}}, "|yes"},
      {"SVM", {{0, 1}, {1}, {extended, extended + 1}, {extended + 1, 0, 0, svm}}, "|yes"},
      {"every other bit",
       {{0, 1},
        {1, ~0u, ~0u, ~(vmx | hypervisor), ~0u},
        {extended, extended + 1},
        {extended + 1, ~0u, ~0u, ~svm, ~0u}},
       "|no"},
      {"SVM's bit, but no leaf to tell it",
       {{0, 1}, {1}, {extended, extended}, {extended + 1, 0, 0, svm}},
       "|no"},
      {"no leaf 1", {{0, 0}, {1, 0, 0, vmx | hypervisor}}, "|unknown"},
      {"a hypervisor",
       {{0, 1},
        {1, 0, 0, hypervisor},
        {named, named, word("Micr"), word("osof"), word("t Hv")},
        {extended, extended + 1}},
       "Microsoft Hv|no"},
      {"a hypervisor's leaf, but not its bit",
       {{0, 1}, {1}, {named, named, word("KVMK"), word("VMKV"), word("M\0\0\0")}},
       "|no"},
  };
  for (const auto& c : cases) {
    const BodyEnded ended = inchild([&](std::string* text) {
      answering = &c.leaves;
      struct sigaction action {};
      action.sa_sigaction = answer;
      action.sa_flags = SA_SIGINFO;
      if (sigaction(SIGSEGV, &action, nullptr) != 0) return 2;
      if (syscall(SYS_arch_prctl, ARCH_SET_CPUID, 0) != 0) return 3;
      const auto virtualization = cpuidvirtualization();
      *text = cpuidsignature() + "|" +
              (!virtualization   ? "unknown"
               : *virtualization ? "yes"
                                 : "no");
      return 0;
    });
    EXPECT_EQ(ended.status, 0) << c.what;
    EXPECT_EQ(ended.text, c.told) << c.what;
  }
}

}  // namespace
}  // namespace facts
