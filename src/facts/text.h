// Text as the machine holds it: any bytes, from files, netlink, the
// environment or the account database. It has no way to the output of its
// own; the reports show it through visible() (reports/visible.h), so that no
// byte of it can steer the terminal or forge a line.
#pragma once

#include <string>
#include <utility>

namespace facts {

// The hex digits, lower and upper case.
inline constexpr char hexdigits[2][17] = {"0123456789abcdef", "0123456789ABCDEF"};

class Text {
 public:
  Text() = default;
  explicit Text(std::string bytes) : bytes_(std::move(bytes)) {}

  // The bytes as they are, for comparing and for finding files by name.
  const std::string& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

  friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const Text& a, const Text& b) { return a.bytes_ != b.bytes_; }

 private:
  std::string bytes_;
};

}  // namespace facts
