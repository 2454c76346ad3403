// The portable program links libgcc's unwinder in. Built against glibc 2.35
// or newer, that unwinder finds a frame's unwind table with _dl_find_object,
// which older glibc lacks; the portable link points its calls here (--wrap),
// where dl_iterate_phdr, which every glibc has, does the same search.
#include <dlfcn.h>
#include <link.h>

#include <cstdint>

namespace {

struct Search {
  uintptr_t pc;
  dl_find_object* result;
};

// Fills the result from the loaded object whose segments hold the address;
// 1 stops the walk there.
int lookin(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  uintptr_t start = UINTPTR_MAX, end = 0;
  bool holds = false;
  const void* ehframe = nullptr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const uintptr_t from = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD) {
      if (from < start) start = from;
      if (from + segment.p_memsz > end) end = from + segment.p_memsz;
      if (search->pc >= from && search->pc < from + segment.p_memsz) holds = true;
    } else if (segment.p_type == PT_GNU_EH_FRAME) {
      ehframe = reinterpret_cast<const void*>(from);
    }
  }
  if (!holds) return 0;
  *search->result = dl_find_object{};
  search->result->dlfo_map_start = reinterpret_cast<void*>(start);
  search->result->dlfo_map_end = reinterpret_cast<void*>(end);
  search->result->dlfo_eh_frame = const_cast<void*>(ehframe);
  return 1;
}

}  // namespace

extern "C" int __wrap__dl_find_object(void* pc, dl_find_object* result) {
  Search search{reinterpret_cast<uintptr_t>(pc), result};
  return dl_iterate_phdr(lookin, &search) == 1 ? 0 : -1;
}
