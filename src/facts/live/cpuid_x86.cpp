/*
 * Runs CPUID directly and reads its feature bits, checking that a leaf exists where the helper
 * can.
 */
#include <cpuid.h>

#include <cstring>

#include "facts/live/cpuid.h"

namespace facts {

std::string cpuidsignature() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Leaf 1, ECX bit 31: a hypervisor is present.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & (1u << 31)) == 0) return "";
  // __get_cpuid would refuse this leaf, which lies above the highest basic one, so the unchecked
  // macro asks.
  __cpuid(0x40000000, eax, ebx, ecx, edx);
  // The thirteenth byte stays zero and ends the string.
  char signature[13] = {};
  std::memcpy(signature, &ebx, 4);
  std::memcpy(signature + 4, &ecx, 4);
  std::memcpy(signature + 8, &edx, 4);
  return signature;
}

std::optional<bool> cpuidvirtualization() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return std::nullopt;
  if ((ecx & (1u << 5)) != 0) return true;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 2)) != 0;
}

}  // namespace facts
