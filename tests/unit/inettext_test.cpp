// Addresses written as text, as inet_ntop writes them.
#include "facts/inettext.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// The hand-written address texts hold every value of their tables: each
// octet in each place, and each group's value, as inet_ntop writes them.
TEST(InetText, EveryOctetAndGroupAsInetNtopWritesIt) {
  const auto expectsame = [](int family, const unsigned char* address) {
    char reference[INET6_ADDRSTRLEN];
    ASSERT_NE(inet_ntop(family, address, reference, sizeof reference), nullptr);
    EXPECT_EQ(inettext(family, address), reference);
  };
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 4; ++place) {
      unsigned char address[4] = {1, 22, 103, 254};
      address[place] = static_cast<unsigned char>(value);
      expectsame(AF_INET, address);
    }
  }
  for (unsigned value = 0; value < 65536; ++value) {
    for (const int place : {0, 7}) {
      unsigned char address[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
      address[2 * place] = static_cast<unsigned char>(value >> 8);
      address[2 * place + 1] = static_cast<unsigned char>(value);
      expectsame(AF_INET6, address);
    }
  }
}

}  // namespace
}  // namespace facts
