/*
 * Writes IP and hardware addresses as text straight into a caller's buffer. The write functions
 * put characters at a pointer and return where they stopped, with no terminating null; the append
 * functions make room in a string for the longest result, write there and cut the string back to
 * that end. The functions that return a string append to an empty one.
 */
#include "facts/inettext.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <cstring>

#include "facts/text.h"

namespace facts {

namespace {

// "0" to "255". A table of connections to many peers spends much of its
// time on their octets, which std::to_chars writes nearly three times
// slower.
struct Octets {
  char text[256][3];
  unsigned char length[256];
  constexpr Octets() : text(), length() {
    for (int value = 0; value < 256; ++value) {
      length[value] = value < 10 ? 1 : value < 100 ? 2 : 3;
      // Digits are filled from the last to the first: 207 puts '7' at 2, '0' at 1 and '2' at 0.
      for (int i = length[value] - 1, rest = value; i >= 0; --i, rest /= 10) {
        text[value][i] = static_cast<char>('0' + rest % 10);
      }
    }
  }
};

constexpr Octets octets;

char* writeipv4(const unsigned char* address, char* out) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *out++ = '.';
    std::memcpy(out, octets.text[address[i]], octets.length[address[i]]);
    out += octets.length[address[i]];
  }
  return out;
}

char* writeipv6(const unsigned char* address, char* out) {
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = address[2 * i] << 8 | address[2 * i + 1];
  int best = -1, bestlength = 0;
  for (int i = 0, run = 0; i < 8; ++i) {
    run = groups[i] == 0 ? run + 1 : 0;
    // Strictly longer, so the first of equal runs stays: 2001:db8:0:0:1:0:0:1 keeps best at 2 and
    // becomes "2001:db8::1:0:0:1".
    if (run > bestlength) {
      best = i + 1 - run;
      bestlength = run;
    }
  }
  if (bestlength < 2) best = -1;
  for (int i = 0; i < 8; ++i) {
    // The run writes one colon here; the second comes from the group after it, or from the check
    // below the loop when the run reaches the end, as in "fe80::".
    if (i == best) {
      *out++ = ':';
      i += bestlength - 1;
      continue;
    }
    if (i > 0) *out++ = ':';
    // With a run of exactly six, or five and then ffff, the last four bytes go out dotted. "::1"
    // has a run of seven, which skips past group 6, and so stays hex.
    if (i == 6 && best == 0 && (bestlength == 6 || (bestlength == 5 && groups[5] == 0xffff))) {
      return writeipv4(address + 12, out);
    }
    out = std::to_chars(out, out + 4, groups[i], 16).ptr;
  }
  if (best != -1 && best + bestlength == 8) *out++ = ':';
  return out;
}

}  // namespace

char* writeinet(int family, const unsigned char* address, char* out) {
  if (family == AF_INET) return writeipv4(address, out);
  if (family == AF_INET6) return writeipv6(address, out);
  return out;
}

// For another family nothing is written, and the second resize brings the string back to its old
// length.
void appendinet(std::string& out, int family, const unsigned char* address) {
  const size_t at = out.size();
  out.resize(at + INET6_ADDRSTRLEN);
  out.resize(static_cast<size_t>(writeinet(family, address, &out[at]) - out.data()));
}

std::string inettext(int family, const unsigned char* address) {
  std::string text;
  appendinet(text, family, address);
  return text;
}

namespace {

char* writehardware(std::string_view bytes, char separator, bool upper, char* out) {
  const char* const digits = hexdigits[upper ? 1 : 0];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) *out++ = separator;
    *out++ = digits[static_cast<unsigned char>(bytes[i]) >> 4];
    *out++ = digits[bytes[i] & 0xf];
  }
  return out;
}

}  // namespace

void appendhardware(std::string& out, std::string_view bytes, char separator, bool upper) {
  const size_t at = out.size();
  // Two digits and a separator a byte is one character more than is needed, as the last byte has
  // no separator after it.
  out.resize(at + 3 * bytes.size());
  out.resize(static_cast<size_t>(writehardware(bytes, separator, upper, &out[at]) - out.data()));
}

std::string hardwaretext(std::string_view bytes, char separator, bool upper) {
  std::string text;
  appendhardware(text, bytes, separator, upper);
  return text;
}

}  // namespace facts
