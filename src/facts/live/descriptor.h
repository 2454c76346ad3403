// A descriptor that the program opened for itself, closed on every way out,
// exceptions included.
#pragma once

namespace facts {

class Descriptor {
 public:
  Descriptor() = default;
  // Takes the descriptor over. One that landed on standard input, output or
  // error, which were closed when the program started, is moved above them:
  // a later read of the prompt or write of a report must never reach it.
  explicit Descriptor(int fd);
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Hands the descriptor over to an owner of another kind, such as a DIR.
  int release();

 private:
  int fd_ = -1;
};

}  // namespace facts
