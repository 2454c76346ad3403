// The portable program's stand-in for glibc's _dl_find_object, beside the
// real one: the unwinder needs the same unwind table for every address, and
// an exception must still reach its handler in a program linked as the
// portable one is.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

extern "C" int __wrap__dl_find_object(void* pc, dl_find_object* result);
extern "C" int __real__dl_find_object(void* pc, dl_find_object* result);

namespace {

TEST(DlFindObject, FindsTheUnwindTableThatGlibcFinds) {
  void* const addresses[] = {
      reinterpret_cast<void*>(&__wrap__dl_find_object),  // This program.
      dlsym(RTLD_DEFAULT, "strlen"),                     // The C library.
  };
  for (void* address : addresses) {
    dl_find_object real{}, ours{};
    ASSERT_EQ(__real__dl_find_object(address, &real), 0);
    ASSERT_EQ(__wrap__dl_find_object(address, &ours), 0);
    EXPECT_NE(ours.dlfo_eh_frame, nullptr);
    EXPECT_EQ(ours.dlfo_eh_frame, real.dlfo_eh_frame);
    EXPECT_LE(ours.dlfo_map_start, address);
    EXPECT_GT(ours.dlfo_map_end, address);
  }
  dl_find_object none{};
  EXPECT_EQ(__wrap__dl_find_object(nullptr, &none), -1);
}

[[gnu::noinline]] void throwfromdeep(int depth) {
  if (depth == 0) throw std::runtime_error("from deep");
  throwfromdeep(depth - 1);
  asm volatile("");
}

TEST(DlFindObject, ExceptionsReachTheirHandler) {
  EXPECT_THROW(throwfromdeep(5), std::runtime_error);
}

}  // namespace
