/*
 * Maps a hypervisor's CPUID signature to its common name through a fixed table, falling back to
 * the signature itself.
 */
#include "facts/hypervisor.h"

#include "facts/textparts.h"

namespace facts {

Text hypervisorname(const std::string& signature) {
  static const struct {
    const char* signature;
    const char* name;
  } known[] = {
      {"KVMKVMKVM", "KVM"},     {"Microsoft Hv", "Microsoft Hyper-V"}, {"VMwareVMware", "VMware"},
      {"XenVMMXenVMM", "Xen"},  {"VBoxVBoxVBox", "VirtualBox"},        {"TCGTCGTCGTCG", "QEMU"},
      {"bhyve bhyve", "bhyve"}, {" lrpepyh  vr", "Parallels"},         {"ACRNACRNACRN", "ACRN"},
      {"QNXQVMBSQG", "QNX"},
  };
  const std::string trimmed(trim(signature));
  for (const auto& entry : known) {
    // The table's side is trimmed too, since " lrpepyh  vr" starts with a blank that the trimmed
    // signature no longer has.
    if (trimmed == trim(entry.signature)) return Text(entry.name);
  }
  // An unknown signature is shown as it is, when it is text.
  bool text = !trimmed.empty();
  // One byte outside printable ASCII makes the whole signature count as no text, giving "".
  for (const char c : trimmed) text = text && c >= ' ' && c <= '~';
  return Text(text ? trimmed : "");
}

}  // namespace facts
